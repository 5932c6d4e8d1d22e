#pragma once
// Watches a few files for a finished change: a save by an editor, a
// replacement by a tool. A file counts as changed when what stat() says of it
// (size, modification time, inode) differs from the version last taken and
// has stayed the same for a settling time, so that a file still being written
// is not read half-way. The kernel's notifications (inotify) say when to look;
// where they are not available, the watcher looks at every poll.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace swirl {

// What stat() says of a file; a missing file has exists == false.
struct FileSignature {
  bool exists = false;
  uint64_t size = 0;
  int64_t modified_ns = 0;
  uint64_t inode = 0;
  uint64_t device = 0;
  bool operator==(const FileSignature&) const = default;
};

FileSignature SignatureOf(const std::string& path);

// Tells whether a watched file may have changed since the last call. An
// implementation may answer true when nothing changed; it must never answer
// false when something did.
class ChangeNotifier {
 public:
  virtual ~ChangeNotifier() = default;
  virtual bool MayHaveChanged() = 0;
};

// Watches the folders of `paths` with inotify; nullptr where inotify is not
// available (the caller then polls).
std::unique_ptr<ChangeNotifier> MakeInotifyNotifier(const std::vector<std::string>& paths);
// Always answers true: every poll looks at the files.
std::unique_ptr<ChangeNotifier> MakePollingNotifier();

class FileWatcher {
 public:
  using Clock = std::chrono::steady_clock;

  // Watches `paths`, taking their present versions as the current ones.
  // `notifier` null: inotify where available, else polling.
  explicit FileWatcher(std::vector<std::string> paths,
                       std::chrono::milliseconds settle = std::chrono::milliseconds(250),
                       std::unique_ptr<ChangeNotifier> notifier = nullptr);

  // The watched files whose new version has settled by `now`, each reported
  // once per version. A file that goes missing is not reported (an editor may
  // be between removing and writing it); it is when it comes back changed.
  std::vector<std::string> Poll(Clock::time_point now);

  const std::vector<std::string>& paths() const { return paths_; }
  bool uses_inotify() const { return uses_inotify_; }

 private:
  struct Watched {
    FileSignature current;  // the version last taken
    FileSignature seen;     // the version seen at the last look
    Clock::time_point seen_since{};
    bool pending = false;   // seen differs from current and is settling
  };

  // Takes the file's present version as the current one.
  void Accept(const std::string& path);

  std::vector<std::string> paths_;
  std::vector<Watched> watched_;
  std::chrono::milliseconds settle_;
  std::unique_ptr<ChangeNotifier> notifier_;
  bool uses_inotify_ = false;
};

}  // namespace swirl
