#pragma once
// Reading a module file whole, as the production reads "tune.dat", or an XM
// module converted into one on the way.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "tools/xm/xm_module.h"
#include "tools/xm_convert/convert_xm.h"

namespace swirl::tune {

// The largest module the tool loads. The tool is not bound to the
// production's 700,000-byte module buffer: a module forced past it still
// plays here (the production refuses it).
inline constexpr uint32_t kToolModuleBytes = 64u << 20;

// Reads `path` into `bytes`. On failure gives false and a message. A file
// larger than the production's module buffer is refused, not cut.
bool ReadModuleFile(const std::string& path, std::vector<uint8_t>& bytes,
                    std::string& message);

// Reads a whole file of at most `limit` bytes; the message says what failed,
// on which path and why ("cannot open "x": No such file or directory", the
// form every program of swirl uses).
bool ReadWholeFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& message);

// Whether `bytes` begin as an XM module does ("Extended Module: ").
bool LooksLikeXm(const std::vector<uint8_t>& bytes);

// Prints the converter's warnings, each kind a few times and then counted,
// every line after `prefix`.
void PrintWarnings(const std::string& prefix, const std::vector<xm::Warning>& warnings, std::ostream& err);

// A module as play, render, info and trace take it: an MXM file as it is, or
// an XM file converted in memory (its reader's and converter's warnings
// printed on `err` after `prefix`), with the XM kept for its names.
struct ModuleInput {
  std::vector<uint8_t> bytes;  // the MXM module
  std::optional<xm::Module> xm;
  size_t file_bytes = 0;
  bool beyond_buffer = false;  // larger than the production's module buffer
};

// On failure gives false and a message naming `path` and what is wrong. A
// module larger than the production's module buffer is read, with a warning
// on `err` that the production will refuse it.
bool ReadModuleInput(const std::string& path, const std::string& prefix, std::ostream& err, ModuleInput& input,
                     std::string& message);

// Checks a module as the loader does and gives its song length. On a
// refused module gives false and the loader's message.
bool CheckedSongLength(const std::vector<uint8_t>& bytes, uint32_t& song_length, std::string& message);

}  // namespace swirl::tune
