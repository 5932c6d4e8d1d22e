#include "tools/swirl_tune/module_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "music/load_result.h"
#include "music/module_format.h"
#include "music/validate_module.h"

namespace swirl::tune {

bool ReadModuleFile(const std::string& path, std::vector<uint8_t>& bytes,
                    std::string& message) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    message = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  bytes.clear();
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
    if (bytes.size() + got > kModuleBufferBytes) {
      std::fclose(file);
      message = path + ": the file is larger than the " +
                std::to_string(kModuleBufferBytes) + "-byte module buffer";
      return false;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    message = path + ": cannot read";
    return false;
  }
  return true;
}

bool CheckedSongLength(const std::vector<uint8_t>& bytes, uint32_t& song_length, std::string& message) {
  LoadResult check;
  if (!ValidateModule(bytes.data(), static_cast<uint32_t>(bytes.size()), check)) {
    message = check.Message;
    return false;
  }
  song_length = ReadU32(bytes.data() + mxm_header::kSongLength);
  return true;
}

}  // namespace swirl::tune
