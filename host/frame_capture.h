#pragma once
// Captured frames as PNG files, DIR/000000.png upward, encoded on a pool of
// worker threads behind a bounded queue. Each file's bytes depend on its
// frame alone, so any number of threads writes the same files. A frame is
// written under a temporary name and renamed into place, so a file that
// carries a frame's name is complete.
//
// The frame loop's share is kept small: it copies the display's memory as
// the mode holds it (the conversion to red, green, blue is the workers'),
// and a frame that shows the same as the one before is not copied at all:
// its file takes the bytes encoded for the first of them.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/png_encoder.h"
#include "host/frame_output.h"
#include "platform/display_adapter.h"

namespace swirl {

// Whether `name` is a frame file of a capture ("000123.png": six or more
// digits and .png).
bool IsFrameFileName(const std::string& name);

// How many frames a capture took and how many of them it had to encode.
struct CaptureCounts {
  uint64_t written = 0;
  uint64_t encoded = 0;
};

class FrameCapture final : public FrameOutput {
 public:
  // Makes `dir` ready: creates it, locks it for the run (refusing a folder
  // another run holds), refuses it when it already holds frame files
  // (unless `overwrite`, which removes them first, all of them or none),
  // and checks that files can be written there. `threads` 0 takes one per
  // processor the process may use, at most 32; `png_level` as PngEncoder
  // takes it. Gives null with `error` set when the folder cannot be used.
  static std::unique_ptr<FrameCapture> Open(const std::string& dir, bool overwrite, int threads, int png_level,
                                            std::string* error);
  ~FrameCapture() override;
  FrameCapture(const FrameCapture&) = delete;
  FrameCapture& operator=(const FrameCapture&) = delete;

  // Queues what `display` shows as frame `index` (waits while the queue is
  // full). Gives false once a write has failed: the run should stop.
  bool TakeFrame(const DisplayAdapter& display, uint64_t index) override;
  // Waits for every queued frame. Gives false with `error` set (the first
  // frame not written and the reason) when any write failed; the frames
  // after it are then removed, so that the folder holds an unbroken
  // sequence from 000000.
  bool Finish(std::string* error);
  CaptureCounts counts() const;
  int threads() const { return static_cast<int>(workers_.size()); }
  std::string failure() const override;

 private:
  // One picture as the display held it and, once a worker has encoded it,
  // its PNG file. Several frames in a row may share one.
  struct Picture {
    enum class State { kQueued, kEncoded, kFailed };
    PixelLayout layout = PixelLayout::kText;
    std::array<uint8_t, 768> dac{};
    std::vector<uint8_t> memory;  // DisplayAdapter::ShownBytes(layout) bytes
    std::vector<uint8_t> png;
    State state = State::kQueued;
    int holders = 0;  // queued frames, and the frame loop's last picture
  };
  struct Job {
    uint64_t index = 0;
    Picture* picture = nullptr;
    bool encode = false;  // the first frame of its picture; the others wait for it
  };
  struct Worker;
  FrameCapture(std::string dir, int threads, int png_level);
  static bool Shows(const Picture& picture, const DisplayAdapter& display);
  void Release(Picture* picture);  // with lock_ held
  void Work();
  bool Encode(Worker& worker, Picture& picture);

  std::string dir_;
  int png_level_;
  mutable std::mutex lock_;
  std::condition_variable work_ready_, slot_free_, encoded_;
  std::deque<Job> queue_;
  std::vector<std::unique_ptr<Picture>> pictures_;
  std::vector<Picture*> spare_;
  Picture* last_ = nullptr;  // what the frame loop took last; its thread only
  size_t capacity_;
  int busy_ = 0;
  int sleeping_ = 0;  // workers waiting for a frame
  bool closing_ = false;
  CaptureCounts counts_;
  std::string error_;
  std::string reason_;  // why the first frame that failed did
  uint64_t first_missing_ = UINT64_MAX;  // the lowest frame failed, or skipped after a failure
  bool finished_ = false;
  int folder_lock_ = -1;  // the folder's descriptor, locked for the run
  std::vector<std::thread> workers_;
};

}  // namespace swirl
