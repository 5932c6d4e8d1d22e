#include "host/file_watcher.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>

namespace swirl {

FileSignature SignatureOf(const std::string& path) {
  struct stat st {};
  FileSignature s;
  if (::stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.size = static_cast<uint64_t>(st.st_size);
  s.modified_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.inode = static_cast<uint64_t>(st.st_ino);
  s.device = static_cast<uint64_t>(st.st_dev);
  return s;
}

namespace {

class PollingNotifier final : public ChangeNotifier {
 public:
  bool MayHaveChanged() override { return true; }
};

// Watches the folders rather than the files: an editor or a tool that saves
// by writing a new file and renaming it over the old one replaces the inode,
// which a watch on the file itself would lose.
class InotifyNotifier final : public ChangeNotifier {
 public:
  explicit InotifyNotifier(int fd) : fd_(fd) {}
  ~InotifyNotifier() override { ::close(fd_); }
  InotifyNotifier(const InotifyNotifier&) = delete;
  InotifyNotifier& operator=(const InotifyNotifier&) = delete;

  bool MayHaveChanged() override {
    bool any = false;
    alignas(struct inotify_event) char buffer[4096];
    for (;;) {
      ssize_t got = ::read(fd_, buffer, sizeof(buffer));
      if (got > 0) {
        any = true;
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && errno == EAGAIN) break;
      // The queue overflowed or the descriptor broke: look every time.
      broken_ = true;
      break;
    }
    return any || broken_;
  }

 private:
  int fd_;
  bool broken_ = false;
};

}  // namespace

std::unique_ptr<ChangeNotifier> MakePollingNotifier() { return std::make_unique<PollingNotifier>(); }

std::unique_ptr<ChangeNotifier> MakeInotifyNotifier(const std::vector<std::string>& paths) {
  int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return nullptr;
  // Through symbolic links, the folder of every name on the way is
  // watched: a save lands in the folder of the file the link points to,
  // and a link pointed elsewhere changes the link's own folder.
  namespace fs = std::filesystem;
  std::set<std::string> folders;
  for (const std::string& p : paths) {
    fs::path at = p;
    std::error_code ec;
    for (int hops = 0; hops < 40; ++hops) {
      const fs::path parent = at.parent_path();
      folders.insert(parent.empty() ? std::string(".") : parent.string());
      if (!fs::is_symlink(fs::symlink_status(at, ec))) break;
      const fs::path link = fs::read_symlink(at, ec);
      if (ec) break;
      at = link.is_absolute() ? link : parent / link;
    }
  }
  constexpr uint32_t kMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB;
  for (const std::string& folder : folders) {
    if (::inotify_add_watch(fd, folder.c_str(), kMask) < 0) {
      ::close(fd);
      return nullptr;
    }
  }
  return std::make_unique<InotifyNotifier>(fd);
}

FileWatcher::FileWatcher(std::vector<std::string> paths, std::chrono::milliseconds settle,
                         std::unique_ptr<ChangeNotifier> notifier)
    : paths_(std::move(paths)), watched_(paths_.size()), settle_(settle), notifier_(std::move(notifier)) {
  if (!notifier_) {
    notifier_ = MakeInotifyNotifier(paths_);
    uses_inotify_ = notifier_ != nullptr;
    if (!notifier_) notifier_ = MakePollingNotifier();
  }
  for (size_t i = 0; i < paths_.size(); ++i) Accept(paths_[i]);
}

void FileWatcher::Accept(const std::string& path) {
  for (size_t i = 0; i < paths_.size(); ++i) {
    if (paths_[i] != path) continue;
    Watched& w = watched_[i];
    w.current = SignatureOf(path);
    w.seen = w.current;
    w.pending = false;
  }
}

std::vector<std::string> FileWatcher::Poll(Clock::time_point now) {
  std::vector<std::string> settled;
  // A change that is still settling sends no further event when it has
  // settled, so the files are looked at while any is pending.
  bool settling = false;
  for (const Watched& w : watched_) settling = settling || w.pending;
  if (!notifier_->MayHaveChanged() && !settling) return settled;
  for (size_t i = 0; i < paths_.size(); ++i) {
    Watched& w = watched_[i];
    FileSignature s = SignatureOf(paths_[i]);
    if (!(s == w.seen)) {
      w.seen = s;
      w.seen_since = now;
    }
    w.pending = s.exists && !(s == w.current);
    if (w.pending && now - w.seen_since >= settle_) {
      settled.push_back(paths_[i]);
      // Reported once, whatever the caller makes of it: a refused version
      // stays refused until the file changes again.
      w.current = s;
      w.pending = false;
    }
  }
  return settled;
}

}  // namespace swirl
