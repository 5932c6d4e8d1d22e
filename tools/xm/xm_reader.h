#pragma once
// Reads an XM module of version 0x0104.
//
// The file is outside input: every field is read inside the file's bytes,
// and a file that is damaged or truncated is refused with a message that says
// what is wrong and at which offset, pattern, row, channel, instrument or
// sample. Fields that are readable but odd are kept as they are (judging them
// is the converter's business); only what the reader itself cannot make
// sense of is refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/xm/xm_module.h"

namespace swirl::xm {

struct ReadResult {
  Module Xm;
  std::string Error;                  // empty when the file was read
  std::vector<std::string> Warnings;  // readable oddities, e.g. unused bytes
  bool Ok() const { return Error.empty(); }
};

ReadResult ReadXm(const uint8_t* data, size_t size);

}  // namespace swirl::xm
