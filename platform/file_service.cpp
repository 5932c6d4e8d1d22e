#include "platform/file_service.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>

namespace swirl {

FileService::~FileService() { FileClose(); }

std::string FileService::Resolve(const std::string& name) const {
  return resolver_ ? resolver_(name) : name;
}

bool FileService::FileCreate(const char* name) {
  FileClose();
  std::string path = Resolve(name);
  error_ = 0;
  // A folder or an unwritable place by that name fails here, as on DOS.
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    error_ = EISDIR;
    return false;
  }
  created_ = PlanOutput(path);
  const int fd = OpenOutput(created_, give_up_);
  file_ = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (file_ == nullptr) {
    error_ = errno;
    if (fd >= 0) ::close(fd);
    AbandonOutput(created_);
    created_ = {};
    return false;
  }
  creating_ = true;
  write_failed_ = false;
  return true;
}

bool FileService::FileOpen(const char* name) {
  FileClose();
  std::string path = Resolve(name);
  error_ = 0;
  file_ = std::fopen(path.c_str(), "r+b");
  if (file_ == nullptr) file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) {
    error_ = errno;
    return false;
  }
  // A folder is not a file: DOS refuses to open one, while the host's C
  // library hands back a stream with a meaningless size that reads nothing.
  struct stat info;
  if (fstat(fileno(file_), &info) == 0 && S_ISDIR(info.st_mode)) {
    FileClose();
    error_ = EISDIR;
    return false;
  }
  return true;
}

bool FileService::FileClose() {
  bool ok = true;
  if (file_ != nullptr && std::fclose(file_) != 0) {
    ok = false;
    if (error_ == 0) error_ = errno;
  }
  file_ = nullptr;
  if (creating_) {
    creating_ = false;
    if (ok && !write_failed_) {
      if (const int e = CommitOutput(created_); e != 0) {
        ok = false;
        error_ = e;
      }
    } else {
      ok = false;
      AbandonOutput(created_);
    }
    created_ = {};
  }
  return ok;
}

bool FileService::FileSeek(int32_t offset, int origin, uint32_t* position) {
  if (file_ == nullptr || origin < 0 || origin > 2) return false;
  static constexpr int kWhence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (std::fseek(file_, offset, kWhence[origin]) != 0) return false;
  long at = std::ftell(file_);
  if (at < 0) return false;
  if (position != nullptr) *position = static_cast<uint32_t>(at);
  return true;
}

uint32_t FileService::FileSize() {
  if (file_ == nullptr) return 0;
  long here = std::ftell(file_);
  if (here < 0 || std::fseek(file_, 0, SEEK_END) != 0) return 0;
  long end = std::ftell(file_);
  std::fseek(file_, here, SEEK_SET);
  // DOS sizes are 32-bit: a file of 4 GiB or more counts as the largest
  // size there is, rather than as its size modulo 4 GiB.
  if (end < 0) return 0;
  return static_cast<unsigned long>(end) > 0xFFFFFFFFul ? 0xFFFFFFFFu : static_cast<uint32_t>(end);
}

bool FileService::FileRead(void* destination, uint32_t count, uint32_t* moved) {
  if (moved != nullptr) *moved = 0;
  if (file_ == nullptr) return false;
  size_t got = std::fread(destination, 1, count, file_);
  if (moved != nullptr) *moved = static_cast<uint32_t>(got);
  return got == count || std::feof(file_) != 0;
}

bool FileService::FileWrite(const void* source, uint32_t count, uint32_t* moved) {
  if (moved != nullptr) *moved = 0;
  if (file_ == nullptr) return false;
  errno = 0;
  size_t put = std::fwrite(source, 1, count, file_);
  if (moved != nullptr) *moved = static_cast<uint32_t>(put);
  bool ok = put == count && std::fflush(file_) == 0;
  if (!ok) {
    write_failed_ = true;
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
  }
  return ok;
}

}  // namespace swirl
