#include "host/output_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "common/cli_style.h"

namespace swirl {

bool CheckCanCreateFile(const std::string& path, std::string* error) {
  auto fail = [&](int e) {
    if (error) *error = "cannot write " + cli::Quoted(path) + ": " + cli::SystemReason(e);
    return false;
  };
  if (path.empty()) return fail(ENOENT);
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return fail(EISDIR);
  // A probe beside it: the real file is written under a temporary name there
  // too, and an existing file is not touched before the run has made its own.
  const std::string probe = path + ".part";
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno != EEXIST) return fail(errno);
    return true;  // a leftover of an earlier run: the place is writable enough to have it
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace swirl
