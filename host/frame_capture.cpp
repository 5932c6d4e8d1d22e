#include "host/frame_capture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/cli_style.h"
#include "common/usable_processors.h"

namespace swirl {

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr int kMaxDefaultThreads = 32;

// Index 42 gives 000042.png. Six digits are a minimum, so 1234567 simply gets a longer name.
std::string FramePath(const std::string& dir, uint64_t index) {
  char name[32];
  std::snprintf(name, sizeof(name), "%06llu.png", static_cast<unsigned long long>(index));
  return (std::filesystem::path(dir) / name).string();
}

// Writes `bytes` to `path` through a temporary name beside it, so that the
// name appears only with the whole file behind it. Gives the errno of a
// failure, 0 on success.
int WriteWhole(const std::string& path, const uint8_t* bytes, size_t size) {
  const std::string part = path + ".part";
  int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  size_t at = 0;
  while (at < size) {
    ssize_t n = ::write(fd, bytes + at, size - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int e = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlink(part.c_str());
      return e;
    }
    at += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    int e = errno;
    ::unlink(part.c_str());
    return e;
  }
  if (std::rename(part.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(part.c_str());
    return e;
  }
  return 0;
}

}  // namespace


// Ten characters are six digits and ".png", the shortest name FramePath makes: 000042.png passes,
// 12345.png does not.
bool IsFrameFileName(const std::string& name) {
  if (name.size() < 10 || name.compare(name.size() - 4, 4, ".png") != 0) return false;
  return std::all_of(name.begin(), name.end() - 4, [](char c) { return c >= '0' && c <= '9'; });
}

// What each worker keeps from frame to frame.
struct FrameCapture::Worker {
  explicit Worker(int level) : encoder(level) {}
  PngEncoder encoder;
  std::vector<uint8_t> rgb;  // the picture in red, green, blue, for the modes that need converting
};

std::unique_ptr<FrameCapture> FrameCapture::Open(const std::string& dir, bool overwrite, int threads, int png_level,
                                                 std::string* error) {
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return nullptr;
  };
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    return fail("cannot create the frames folder " + cli::Quoted(dir) + ": " +
                (ec ? ec.message() : std::string("it is not a folder")));
  }
  // Held for the run: a second run into the same folder would mix its
  // frames with this one's (or, with --overwrite, remove them).
  const int lock = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock < 0) return fail("cannot read the frames folder " + cli::Quoted(dir) + ": " + cli::SystemReason());
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(lock);
    if (e == EWOULDBLOCK) {
      return fail("the frames folder " + cli::Quoted(dir) +
                  " is being written by another run of swirl; wait for it, or choose another folder");
    }
    return fail("cannot lock the frames folder " + cli::Quoted(dir) + ": " + cli::SystemReason(e));
  }
  auto fail_unlocked = [&](const std::string& why) {
    ::close(lock);
    return fail(why);
  };
  std::vector<fs::path> old;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (IsFrameFileName(entry.path().filename().string())) old.push_back(entry.path());
  }
  if (ec) return fail_unlocked("cannot read the frames folder " + cli::Quoted(dir) + ": " + ec.message());
  if (!old.empty()) {
    if (!overwrite) {
      return fail_unlocked("the frames folder " + cli::Quoted(dir) + " already holds " + std::to_string(old.size()) +
                           " frame files; choose an empty folder, or add --overwrite to replace them");
    }
    // All or nothing: a folder named like a frame is found before any
    // frame is removed.
    std::sort(old.begin(), old.end());
    for (const fs::path& p : old) {
      if (fs::is_directory(fs::symlink_status(p, ec))) {
        return fail_unlocked("cannot replace the frames in " + cli::Quoted(dir) + ": " + cli::Quoted(p.string()) +
                             " is a folder; nothing was removed");
      }
    }
    for (const fs::path& p : old) {
      if (!fs::remove(p, ec) && ec) return fail_unlocked("cannot remove " + cli::Quoted(p.string()) + ": " + ec.message());
    }
  }
  // Whether files can be written there at all, before any work is done.
  const std::string probe = (fs::path(dir) / ".swirl-write-test").string();
  const uint8_t zero = 0;
  if (int e = WriteWhole(probe, &zero, 1); e != 0) {
    return fail_unlocked("cannot write in the frames folder " + cli::Quoted(dir) + ": " + cli::SystemReason(e));
  }
  fs::remove(probe, ec);
  // One worker per processor the process may use, up to a number past which
  // more never pay: the frame loop bounds a capture (at about 90 times real
  // time on this machine, which half a dozen workers keep up with), and
  // each worker holds about 0.8 MB.
  if (threads <= 0) threads = std::min(UsableProcessors(), kMaxDefaultThreads);
  std::unique_ptr<FrameCapture> capture(new FrameCapture(dir, threads, png_level));
  capture->folder_lock_ = lock;
  return capture;
}

FrameCapture::FrameCapture(std::string dir, int threads, int png_level)
    : dir_(std::move(dir)), png_level_(png_level), capacity_(2 * static_cast<size_t>(threads)) {
  for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

FrameCapture::~FrameCapture() {
  {
    std::lock_guard lock(lock_);
    closing_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& t : workers_) t.join();
  if (folder_lock_ >= 0) ::close(folder_lock_);
}

bool FrameCapture::Shows(const Picture& picture, const DisplayAdapter& display) {
  const PixelLayout layout = display.layout();
  if (picture.layout != layout) return false;
  if (layout == PixelLayout::kIndexed8 && picture.dac != display.dac()) return false;
  return picture.memory.empty() || std::memcmp(picture.memory.data(), display.memory().data(), picture.memory.size()) == 0;
}

void FrameCapture::Release(Picture* picture) {
  if (picture != nullptr && --picture->holders == 0) spare_.push_back(picture);
}

bool FrameCapture::TakeFrame(const DisplayAdapter& display, uint64_t index) {
  // The last picture is only ever written by this thread, before it was
  // queued: comparing with it needs no lock.
  const bool same = last_ != nullptr && Shows(*last_, display);
  std::unique_lock lock(lock_);
  slot_free_.wait(lock, [&] { return queue_.size() + busy_ < capacity_ || !error_.empty(); });
  if (!error_.empty()) return false;
  if (same) {
    ++last_->holders;
    queue_.push_back(Job{index, last_, false});
  } else {
    Picture* picture = nullptr;
    if (!spare_.empty()) {
      picture = spare_.back();
      spare_.pop_back();
    } else {
      pictures_.push_back(std::make_unique<Picture>());
      picture = pictures_.back().get();
    }
    lock.unlock();
    // The memory as the mode holds it; the workers turn it into red, green, blue.
    picture->layout = display.layout();
    picture->dac = display.dac();
    picture->memory.assign(display.memory().begin(),
                           display.memory().begin() + static_cast<std::ptrdiff_t>(DisplayAdapter::ShownBytes(picture->layout)));
    picture->state = Picture::State::kQueued;
    lock.lock();
    picture->holders = 2;  // this frame's job, and the frame loop's last picture
    Release(last_);
    last_ = picture;
    queue_.push_back(Job{index, picture, true});
  }
  // A worker is woken only when the queue holds more frames than the
  // workers awake will take: waking one is a system call and, on another
  // processor, an interrupt there, which would cost the frame loop more
  // than the copy of the frame.
  const bool wake = queue_.size() > workers_.size() - static_cast<size_t>(sleeping_);
  lock.unlock();
  if (wake) work_ready_.notify_one();
  return true;
}

bool FrameCapture::Encode(Worker& worker, Picture& picture) {
  PngPicture p;
  p.width = kWidth;
  p.height = kHeight;
  if (picture.layout == PixelLayout::kBgr24) {
    // The 24-bit layout is the picture's rows in blue, green, red:
    // the encoder reads it as it is.
    p.layout = PngPixels::kBgr;
    p.pixels = picture.memory.data();
  } else {
    worker.rgb.resize(static_cast<size_t>(kWidth) * kHeight * 3);
    DisplayAdapter::ScanOut(picture.layout, picture.memory.data(), picture.dac, worker.rgb.data());
    p.pixels = worker.rgb.data();
  }
  return worker.encoder.Encode(p, picture.png);
}

void FrameCapture::Work() {
  Worker worker(png_level_);
  std::unique_lock lock(lock_);
  for (;;) {
    if (queue_.empty() && !closing_) {
      ++sleeping_;
      work_ready_.wait(lock, [&] { return !queue_.empty() || closing_; });
      --sleeping_;
    }
    if (queue_.empty()) return;
    const Job job = queue_.front();
    queue_.pop_front();
    ++busy_;
    Picture& picture = *job.picture;
    const bool go_on = error_.empty();
    bool ok = false;
    if (!go_on) first_missing_ = std::min(first_missing_, job.index);
    const std::string path = FramePath(dir_, job.index);
    if (job.encode) {
      lock.unlock();
      const bool encoded = go_on && Encode(worker, picture);
      lock.lock();
      picture.state = encoded ? Picture::State::kEncoded : Picture::State::kFailed;
      if (go_on && !encoded) {
        if (error_.empty()) error_ = "cannot write " + cli::Quoted(path) + ": out of memory";
        if (reason_.empty()) reason_ = "out of memory";
        first_missing_ = std::min(first_missing_, job.index);
      }
      encoded_.notify_all();
    } else if (go_on) {
      // The first frame of this picture was queued before this one, so a
      // worker has it already: its bytes come in at most one encoding's time.
      encoded_.wait(lock, [&] { return picture.state != Picture::State::kQueued; });
    }
    if (go_on && picture.state == Picture::State::kEncoded) {
      lock.unlock();
      // Read only, by every frame of the picture at once if need be.
      const int e = WriteWhole(path, picture.png.data(), picture.png.size());
      lock.lock();
      if (e != 0) {
        if (error_.empty()) error_ = "cannot write " + cli::Quoted(path) + ": " + cli::SystemReason(e);
        if (reason_.empty()) reason_ = cli::SystemReason(e);
        first_missing_ = std::min(first_missing_, job.index);
      }
      ok = e == 0;
    }
    --busy_;
    if (ok) {
      ++counts_.written;
      if (job.encode) ++counts_.encoded;
    }
    Release(&picture);
    slot_free_.notify_all();
  }
}

bool FrameCapture::Finish(std::string* error) {
  std::unique_lock lock(lock_);
  slot_free_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
  if (!error_.empty() && !finished_) {
    // Several workers write at once, so frames after the first that failed
    // may have been written: they are removed, and the folder holds an
    // unbroken sequence from the first frame, up to the one named.
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir_, ec)) {
      const std::string name = entry.path().filename().string();
      if (!IsFrameFileName(name) || !entry.is_regular_file(ec)) continue;
      if (std::strtoull(name.c_str(), nullptr, 10) > first_missing_) {
        fs::remove(entry.path(), ec);
        --counts_.written;
      }
    }
    error_ = "cannot write " + cli::Quoted(FramePath(dir_, first_missing_)) + ": " + reason_ +
             " (the frames before it are written)";
  }
  finished_ = true;
  if (!error_.empty() && error) *error = error_;
  return error_.empty();
}

// Returns a copy, since a worker may set the error as soon as the lock is released.
std::string FrameCapture::failure() const {
  std::lock_guard lock(lock_);
  return error_;
}

CaptureCounts FrameCapture::counts() const {
  std::lock_guard lock(lock_);
  return counts_;
}

}  // namespace swirl
