#include "platform/file_service.h"

#include <sys/stat.h>

namespace swirl {

FileService::~FileService() { FileClose(); }

std::string FileService::Resolve(const std::string& name) const {
  return resolver_ ? resolver_(name) : name;
}

bool FileService::FileCreate(const char* name) {
  FileClose();
  file_ = std::fopen(Resolve(name).c_str(), "w+b");
  return file_ != nullptr;
}

bool FileService::FileOpen(const char* name) {
  FileClose();
  std::string path = Resolve(name);
  file_ = std::fopen(path.c_str(), "r+b");
  if (file_ == nullptr) file_ = std::fopen(path.c_str(), "rb");
  // A folder is not a file: DOS refuses to open one, while the host's C
  // library hands back a stream with a meaningless size that reads nothing.
  struct stat info;
  if (file_ != nullptr && fstat(fileno(file_), &info) == 0 && S_ISDIR(info.st_mode)) FileClose();
  return file_ != nullptr;
}

void FileService::FileClose() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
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
  size_t put = std::fwrite(source, 1, count, file_);
  if (moved != nullptr) *moved = static_cast<uint32_t>(put);
  return put == count && std::fflush(file_) == 0;
}

}  // namespace swirl
