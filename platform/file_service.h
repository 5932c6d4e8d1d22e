#pragma once
// DOS file services with one current file.
//
// The operations without a name act on the current file. Names are mapped to
// host paths by a resolver, so that the data files can live in a folder of
// their own while "turk.raw" is written to the working directory.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/output_file.h"

namespace swirl {

class FileService {
 public:
  using Resolver = std::function<std::string(const std::string& name)>;

  FileService() = default;
  ~FileService();
  FileService(const FileService&) = delete;
  FileService& operator=(const FileService&) = delete;

  void SetResolver(Resolver resolver) { resolver_ = std::move(resolver); }
  std::string Resolve(const std::string& name) const;

  // Create, or truncate to 0 bytes, a file; it becomes current. The file is
  // written by the rule of output_file.h: under a temporary name of this
  // process beside it (through a symbolic link, beside the file it points
  // to), taking its name at FileClose, so that a write that fails never
  // leaves a partial file where the old one was. A created file is written
  // only: it neither seeks nor reads.
  bool FileCreate(const char* name);
  // Open an existing file for reading and writing (for reading only when the
  // host refuses write access); it becomes current. A folder does not open.
  bool FileOpen(const char* name);
  // Gives false when a created file could not be completed (a write, the
  // close or the rename failed); it is then removed and the old one kept.
  bool FileClose();
  // Origin 0 = start, 1 = current position, 2 = end. Gives the new position.
  bool FileSeek(int32_t offset, int origin, uint32_t* position);
  // Length in bytes; the position is left unchanged. 0 when no file is open;
  // 0xFFFFFFFF for a file of 4 GiB or more.
  uint32_t FileSize();
  // Move `count` bytes; `moved` receives the number moved. A read stops early
  // at the end of the file, which is not a failure.
  bool FileRead(void* destination, uint32_t count, uint32_t* moved);
  bool FileWrite(const void* source, uint32_t count, uint32_t* moved);

  bool is_open() const { return file_ != nullptr; }
  // The errno of the last open, create, write or close that failed (0: none).
  int error() const { return error_; }
  // Asked while a created file is a FIFO that nothing reads yet: true gives
  // the wait up (the create then fails).
  void SetGiveUp(std::function<bool()> give_up) { give_up_ = std::move(give_up); }

 private:
  std::FILE* file_ = nullptr;
  OutputPlan created_;  // where a created file goes, while it is written
  bool creating_ = false;
  bool write_failed_ = false;
  int error_ = 0;
  std::function<bool()> give_up_;
  Resolver resolver_;
};

}  // namespace swirl
