#pragma once
// Captured frames as PNG files, DIR/000000.png upward, encoded on a pool of
// worker threads behind a bounded queue. Each file's bytes depend on its
// frame alone, so any number of threads writes the same files. A frame is
// written under a temporary name and renamed into place, so a file that
// carries a frame's name is complete.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/frame_output.h"
#include "platform/display_adapter.h"

namespace swirl {

// The compression used for frames: zlib level 6 with no row filter. On the
// production's frames it is 2.4 times as fast as adaptive filtering and a
// little smaller; level 1 with the "up" filter is faster still but makes
// files a quarter larger, and level 6 already keeps the capture ahead of the
// frame loop on two cores (see docs/performance.md).
inline constexpr int kFramePngLevel = 6;

// Whether `name` is a frame file of a capture ("000123.png": six or more
// digits and .png).
bool IsFrameFileName(const std::string& name);

// Encodes a 320x200 picture, `pixels` in red, green, blue order (or blue,
// green, red with `bgr`), as PNG into `out`.
bool EncodeFramePng(const uint8_t* pixels, bool bgr, std::vector<uint8_t>& out);

class FrameCapture final : public FrameOutput {
 public:
  // Makes `dir` ready: creates it, refuses it when it already holds frame
  // files (unless `overwrite`, which removes them first), and checks that
  // files can be written there. `threads` 0 takes one per core. Gives null
  // with `error` set when the folder cannot be used.
  static std::unique_ptr<FrameCapture> Open(const std::string& dir, bool overwrite, int threads, std::string* error);
  ~FrameCapture() override;
  FrameCapture(const FrameCapture&) = delete;
  FrameCapture& operator=(const FrameCapture&) = delete;

  // Queues what `display` shows as frame `index` (waits while the queue is
  // full). Gives false once a write has failed: the run should stop.
  bool TakeFrame(const DisplayAdapter& display, uint64_t index) override;
  // Waits for every queued frame. Gives false with `error` set (the path and
  // the reason) when any write failed.
  bool Finish(std::string* error);
  uint64_t frames_written() const;
  std::string failure() const override;

 private:
  struct Job {
    uint64_t index = 0;
    bool bgr = false;
    std::vector<uint8_t> pixels;  // 320x200x3
  };
  FrameCapture(std::string dir, int threads);
  void Work();
  bool WriteFrame(const Job& job, std::vector<uint8_t>& png);

  std::string dir_;
  mutable std::mutex lock_;
  std::condition_variable work_ready_, slot_free_;
  std::deque<Job> queue_;
  std::vector<std::vector<uint8_t>> spare_;  // pixel buffers for reuse
  size_t capacity_;
  int busy_ = 0;
  bool closing_ = false;
  uint64_t written_ = 0;
  std::string error_;
  std::vector<std::thread> workers_;
};

}  // namespace swirl
