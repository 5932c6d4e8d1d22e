#include "host/output_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "common/cli_style.h"
#include "platform/output_file.h"

namespace swirl {

bool CheckCanCreateFile(const std::string& path, std::string* error) {
  auto fail = [&](int e) {
    if (error) *error = "cannot write " + cli::Quoted(path) + ": " + cli::SystemReason(e);
    return false;
  };
  if (path.empty()) return fail(ENOENT);
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return fail(EISDIR);
  // A probe where the real file is written first (beside the file a link
  // points to); an existing file is not touched before the run has made
  // its own. A FIFO or a device is written straight into: nothing to probe.
  const OutputPlan plan = PlanOutput(path);
  if (plan.direct()) return true;
  if (stat(plan.target.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return fail(EISDIR);
  int fd = ::open(plan.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return fail(errno);
  ::close(fd);
  ::unlink(plan.temporary.c_str());
  return true;
}

}  // namespace swirl
