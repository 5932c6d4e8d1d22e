/*
 * Reads module files whole and brings both accepted formats to MXM bytes in memory.
 * ReadModuleInput reads through ReadWholeFile, tells XM from MXM by the first bytes and converts
 * an XM, printing warnings on the way. ReadModuleFile is the stricter path, bound to the module
 * buffer's size. Failures come back as false with a message. An MXM file is passed on unchecked,
 * so callers run CheckedSongLength before they rely on its contents.
 */
#include "common/cli_style.h"
#include "tools/swirl_tune/module_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>

#include "music/load_result.h"
#include "music/module_format.h"
#include "music/validate_module.h"
#include "tools/mxm_writer/mxm_writer.h"
#include "tools/xm/xm_reader.h"

namespace swirl::tune {
namespace {

constexpr size_t kLargestXm = 64u << 20;
constexpr size_t kShownPerKind = 4;

}  // namespace

// `bytes` is cleared only once the file is open: a failed open leaves the old contents, a later
// failure the part read so far.
bool ReadWholeFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& message) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    message = "cannot open " + cli::Quoted(path) + ": " + std::strerror(errno);
    return false;
  }
  bytes.clear();
  // A regular file's size is known: its bytes go into one buffer, which is
  // not grown and copied on the way.
  struct stat info {};
  // Pipes and devices skip this and let the vector grow. The cap at limit + 1 keeps a huge file
  // from reserving its full size before the loop refuses it.
  if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    bytes.reserve(std::min(static_cast<size_t>(info.st_size), limit + 1));
  }
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
    // Tested before the append, so `bytes` never passes the limit, while a file of exactly `limit`
    // bytes is accepted.
    if (bytes.size() + got > limit) {
      std::fclose(file);
      message = cli::Quoted(path) + " is larger than " + std::to_string(limit) + " bytes";
      return false;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  // Taken before fclose, which may overwrite errno.
  const int error = std::ferror(file) != 0 ? errno : 0;
  std::fclose(file);
  if (error != 0) {
    message = "cannot read " + cli::Quoted(path) + ": " + std::strerror(error);
    return false;
  }
  return true;
}

bool ReadModuleFile(const std::string& path, std::vector<uint8_t>& bytes,
                    std::string& message) {
  if (!ReadWholeFile(path, kModuleBufferBytes, bytes, message)) {
    // ReadWholeFile tells an oversize file apart only by its wording, so this phrase must stay the
    // same as in its message.
    if (message.find(" is larger than ") != std::string::npos) {
      message = cli::Quoted(path) + " is larger than the " + std::to_string(kModuleBufferBytes) + "-byte module buffer";
    }
    return false;
  }
  return true;
}

bool LooksLikeXm(const std::vector<uint8_t>& bytes) {
  static constexpr char kMagic[] = "Extended Module: ";
  // sizeof counts the closing zero, hence the - 1, which leaves 17 characters to compare. The size
  // test comes first so that a shorter file is not read past its end.
  return bytes.size() >= sizeof kMagic - 1 && std::memcmp(bytes.data(), kMagic, sizeof kMagic - 1) == 0;
}

void PrintWarnings(const std::string& prefix, const std::vector<xm::Warning>& warnings, std::ostream& err) {
  std::map<std::string, size_t> seen;
  std::vector<std::string> order;
  for (const xm::Warning& w : warnings) {
    // A kind with 6 places prints its first 4 here, and the second loop adds "... and 2 more
    // places". `order` keeps the kinds as they first came up; the map would sort them by text.
    if (seen[w.What]++ == 0) order.push_back(w.What);
    if (seen[w.What] <= kShownPerKind) err << prefix << "warning: " << w.Where << ": " << w.What << "\n";
  }
  for (const std::string& what : order) {
    if (seen[what] > kShownPerKind) {
      err << prefix << "warning: ... and " << seen[what] - kShownPerKind << " more places where " << what << "\n";
    }
  }
}

bool ReadModuleInput(const std::string& path, const std::string& prefix, std::ostream& err, ModuleInput& input,
                     std::string& message) {
  // Read up to the XM limit: an MXM module larger than the module buffer is
  // refused below, an XM one may shrink in the conversion.
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, kLargestXm, bytes, message)) return false;
  input.file_bytes = bytes.size();
  const std::string where = prefix + cli::Quoted(path) + ": ";
  auto warn_if_beyond = [&](size_t size) {
    // Written in both cases, so a reused input does not keep an earlier flag.
    input.beyond_buffer = size > kModuleBufferBytes;
    if (!input.beyond_buffer) return;
    err << where << "warning: the module is " << size << " bytes, " << size - kModuleBufferBytes
        << " more than the production's " << kModuleBufferBytes
        << "-byte module buffer: it plays here, but the production will refuse it (swirl-tune convert --fit "
           "makes it fit)\n";
  };
  if (!LooksLikeXm(bytes)) {
    if (bytes.size() > kToolModuleBytes) {
      message = cli::Quoted(path) + ": the file is larger than " + std::to_string(kToolModuleBytes) +
                " bytes, more than any module holds";
      return false;
    }
    warn_if_beyond(bytes.size());
    input.bytes = std::move(bytes);
    input.xm.reset();
    return true;
  }
  const xm::ReadResult read = xm::ReadXm(bytes.data(), bytes.size());
  if (!read.Ok()) {
    message = cli::Quoted(path) + ": " + read.Error;
    return false;
  }
  for (const std::string& w : read.Warnings) err << where << "warning: " << w << "\n";
  const xm::ConvertResult converted = xm::ConvertToMxm(read.Xm);
  PrintWarnings(where, converted.Warnings, err);
  const mxm::WriteResult written = mxm::WriteModule(converted.Module);
  if (!written.Ok()) {
    message = cli::Quoted(path) + ": " + written.Error;
    return false;
  }
  // Measured after the conversion: for an XM the size of the MXM module counts, not the file's.
  warn_if_beyond(written.Bytes.size());
  input.bytes = written.Bytes;
  input.xm = read.Xm;
  return true;
}

bool CheckedSongLength(const std::vector<uint8_t>& bytes, uint32_t& song_length, std::string& message) {
  LoadResult check;
  if (!ValidateModule(bytes.data(), static_cast<uint32_t>(bytes.size()), check, kToolModuleBytes)) {
    message = check.Message;
    return false;
  }
  // Read only after the module is accepted, as a short file might not reach this offset. On a
  // refusal `song_length` keeps its old value.
  song_length = ReadU32(bytes.data() + mxm_header::kSongLength);
  return true;
}

}  // namespace swirl::tune
