/*
 * Writes output through a plan: PlanOutput picks the target and, unless that is a FIFO, device or
 * socket, a temporary beside it. OpenOutput opens whichever the plan names, and after the caller
 * has written and closed the descriptor, CommitOutput renames the temporary or AbandonOutput
 * deletes it. WriteWholeFile runs that whole sequence for bytes in memory.
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

namespace swirl {

namespace {

std::atomic<unsigned> g_temporaries{0};

// `path` through its symbolic links, as far as they lead; a link to a name
// that does not exist yet leads to that name.
std::string ThroughLinks(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path at = path;
  std::error_code ec;
  // The limit ends a cycle of links, which would otherwise be followed forever.
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(at, ec)); ++hops) {
    const fs::path link = fs::read_symlink(at, ec);
    if (ec) break;
    // A relative link counts from the directory holding the link, not the working directory.
    at = link.is_absolute() ? link : at.parent_path() / link;
  }
  return at.string();
}

}  // namespace

OutputPlan PlanOutput(const std::string& path) {
  OutputPlan plan;
  plan.target = ThroughLinks(path);
  struct stat info;
  const bool exists = ::stat(plan.target.c_str(), &info) == 0;
  if (exists && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISSOCK(info.st_mode))) {
    return plan;
  }
  // The process id separates programs and the counter separates plans within one: out.wav in
  // process 812 gives out.wav.812-0.part, then out.wav.812-1.part. Staying in the target's
  // directory keeps the rename within one file system.
  plan.temporary = plan.target + "." + std::to_string(::getpid()) + "-" + std::to_string(g_temporaries++) + ".part";
  return plan;
}

int CommitOutput(const OutputPlan& plan) {
  if (plan.direct()) return 0;
  struct stat old;
  if (::stat(plan.target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::chmod(plan.temporary.c_str(), old.st_mode & 07777);
  if (::rename(plan.temporary.c_str(), plan.target.c_str()) != 0) {
    // Saved first, since unlink may overwrite errno.
    const int e = errno;
    ::unlink(plan.temporary.c_str());
    return e;
  }
  return 0;
}

void AbandonOutput(const OutputPlan& plan) {
  if (!plan.direct()) ::unlink(plan.temporary.c_str());
}

int OpenOutput(const OutputPlan& plan, const std::function<bool()>& give_up) {
  if (!plan.direct()) return ::open(plan.temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  struct stat info;
  if (::stat(plan.target.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode)) {
    return ::open(plan.target.c_str(), O_WRONLY | O_CLOEXEC);
  }
  // A FIFO's open would block until a reader comes, deaf to everything
  // else: it is opened without blocking until one is there.
  for (;;) {
    const int fd = ::open(plan.target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // Blocking mode is restored so that a full pipe makes later writes wait instead of failing
    // with EAGAIN.
    if (fd >= 0) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (errno != ENXIO && errno != EINTR) return -1;
    if (give_up && give_up()) {
      errno = EINTR;
      return -1;
    }
    ::usleep(50000);
  }
}

int WriteWholeFile(const std::string& path, const void* bytes, size_t size) {
  const OutputPlan plan = PlanOutput(path);
  const int fd = OpenOutput(plan);
  if (fd < 0) return errno;
  const auto* at = static_cast<const unsigned char*>(bytes);
  size_t done = 0;
  int e = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, at + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno.
      e = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // Close can report a delayed write error; an earlier error takes precedence.
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e != 0) {
    AbandonOutput(plan);
    return e;
  }
  return CommitOutput(plan);
}

}  // namespace swirl
