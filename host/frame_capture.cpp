#include "host/frame_capture.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/cli_style.h"

namespace swirl {

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr size_t kFrameBytes = kWidth * kHeight * 3;

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

std::string FramePath(const std::string& dir, uint64_t index) {
  char name[32];
  std::snprintf(name, sizeof(name), "%06llu.png", static_cast<unsigned long long>(index));
  return (std::filesystem::path(dir) / name).string();
}

// Writes `bytes` to `path` through a temporary name beside it, so that the
// name appears only with the whole file behind it. Gives the errno of a
// failure, 0 on success.
int WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string part = path + ".part";
  int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  size_t at = 0;
  while (at < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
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

bool IsFrameFileName(const std::string& name) {
  if (name.size() < 10 || name.compare(name.size() - 4, 4, ".png") != 0) return false;
  return std::all_of(name.begin(), name.end() - 4, [](char c) { return c >= '0' && c <= '9'; });
}

bool EncodeFramePng(const uint8_t* pixels, bool bgr, std::vector<uint8_t>& out) {
  out.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_bytep rows[kHeight];
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, &AppendToVector, &NoFlush);
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, kFramePngLevel);
  if (bgr) png_set_bgr(png);
  for (int y = 0; y < kHeight; ++y) rows[y] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * kWidth * 3);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::unique_ptr<FrameCapture> FrameCapture::Open(const std::string& dir, bool overwrite, int threads,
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
  std::vector<fs::path> old;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (IsFrameFileName(entry.path().filename().string())) old.push_back(entry.path());
  }
  if (ec) return fail("cannot read the frames folder " + cli::Quoted(dir) + ": " + ec.message());
  if (!old.empty()) {
    if (!overwrite) {
      return fail("the frames folder " + cli::Quoted(dir) + " already holds " + std::to_string(old.size()) +
                  " frame files; choose an empty folder, or add --overwrite to replace them");
    }
    for (const fs::path& p : old) {
      if (!fs::remove(p, ec) && ec) return fail("cannot remove " + cli::Quoted(p.string()) + ": " + ec.message());
    }
  }
  // Whether files can be written there at all, before any work is done.
  const std::string probe = (fs::path(dir) / ".swirl-write-test").string();
  if (int e = WriteWhole(probe, std::vector<uint8_t>(1, 0)); e != 0) {
    return fail("cannot write in the frames folder " + cli::Quoted(dir) + ": " + cli::SystemReason(e));
  }
  fs::remove(probe, ec);
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::unique_ptr<FrameCapture>(new FrameCapture(dir, threads));
}

FrameCapture::FrameCapture(std::string dir, int threads) : dir_(std::move(dir)), capacity_(2 * threads) {
  for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

FrameCapture::~FrameCapture() {
  {
    std::lock_guard lock(lock_);
    closing_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& t : workers_) t.join();
}

bool FrameCapture::TakeFrame(const DisplayAdapter& display, uint64_t index) {
  std::unique_lock lock(lock_);
  slot_free_.wait(lock, [&] { return queue_.size() + busy_ < capacity_ || !error_.empty(); });
  if (!error_.empty()) return false;
  Job job;
  job.index = index;
  if (!spare_.empty()) {
    job.pixels = std::move(spare_.back());
    spare_.pop_back();
  }
  lock.unlock();
  job.pixels.resize(kFrameBytes);
  if (display.layout() == PixelLayout::kBgr24) {
    // The 24-bit layout is the picture's rows in blue, green, red:
    // the encoder reads it as it is.
    std::memcpy(job.pixels.data(), display.memory().data(), kFrameBytes);
    job.bgr = true;
  } else {
    display.ScanOut(job.pixels.data());
  }
  lock.lock();
  queue_.push_back(std::move(job));
  lock.unlock();
  work_ready_.notify_one();
  return true;
}

bool FrameCapture::WriteFrame(const Job& job, std::vector<uint8_t>& png) {
  const std::string path = FramePath(dir_, job.index);
  std::string why;
  if (!EncodeFramePng(job.pixels.data(), job.bgr, png)) {
    why = "cannot write " + cli::Quoted(path) + ": out of memory";
  } else if (int e = WriteWhole(path, png); e != 0) {
    why = "cannot write " + cli::Quoted(path) + ": " + cli::SystemReason(e);
  }
  if (why.empty()) return true;
  std::lock_guard lock(lock_);
  if (error_.empty()) error_ = why;
  return false;
}

void FrameCapture::Work() {
  std::vector<uint8_t> png;
  std::unique_lock lock(lock_);
  for (;;) {
    work_ready_.wait(lock, [&] { return !queue_.empty() || closing_; });
    if (queue_.empty()) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    ++busy_;
    const bool go_on = error_.empty();
    lock.unlock();
    bool ok = go_on && WriteFrame(job, png);
    lock.lock();
    --busy_;
    if (ok) ++written_;
    spare_.push_back(std::move(job.pixels));
    slot_free_.notify_all();
  }
}

bool FrameCapture::Finish(std::string* error) {
  std::unique_lock lock(lock_);
  slot_free_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
  if (!error_.empty() && error) *error = error_;
  return error_.empty();
}

std::string FrameCapture::failure() const {
  std::lock_guard lock(lock_);
  return error_;
}

uint64_t FrameCapture::frames_written() const {
  std::lock_guard lock(lock_);
  return written_;
}

}  // namespace swirl
