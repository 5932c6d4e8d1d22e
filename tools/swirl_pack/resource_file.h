#pragma once
// The resource file on disk: the block is its last 1,939,887 bytes, and
// whatever precedes the block is kept as it is when an entry is replaced.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/resource_layout.h"

namespace swirl {

struct ResourceFile {
  std::vector<uint8_t> bytes;  // the whole file
  size_t block_start = 0;      // where the block begins in it

  uint8_t* Entry(int n) { return bytes.data() + block_start + kResourceLayout[n].offset; }
  const uint8_t* Entry(int n) const { return bytes.data() + block_start + kResourceLayout[n].offset; }
};

// The largest resource file read: the block and whatever a program keeps
// before it.
inline constexpr size_t kLargestResourceFile = size_t{64} << 20;

// Reads `path`; nothing (with `error` set) when it cannot be read, is
// shorter than the block or larger than kLargestResourceFile.
std::optional<ResourceFile> ReadResourceFile(const std::string& path, std::string& error);

// Writes `bytes` to `path` through a temporary file in the same folder that
// is renamed over it, so the file is either the old one or the new one whole.
// A symbolic link is written through (its target is replaced, the link
// stays), and an existing file keeps its permissions.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// An exclusive lock on a file for a read, change and replace: a second
// holder waits until the first has renamed its new file into place, then
// locks that one, so neither change is lost.
class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();
  // Locks the file `path` names (through symbolic links).
  bool Acquire(const std::string& path, std::string& error);

 private:
  int fd_ = -1;
};

// What each entry of a block holds, as `list` shows it.
struct EntryStatus {
  size_t used = 0;      // bytes of the slot the resource uses
  std::string detail;   // steps, unpacked size, image size ...
  std::string problem;  // empty when the entry decodes soundly
};
EntryStatus InspectEntry(int entry, const uint8_t* data, size_t slot);

}  // namespace swirl
