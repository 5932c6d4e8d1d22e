#pragma once
// The files a run writes, planned from the options: the PNG frames, the WAV
// file and the video (the contact sheet is its own host). Each is opened or
// checked before the show starts, so that a path that cannot be written is
// told before anything runs; each show built is given them; at the end each
// is finished, and the first failure is the one told.
#include <memory>
#include <string>

#include "host/options.h"

namespace swirl {

class FrameCapture;
class HostLoop;
class Machine;
class VideoRender;
class WavStream;

class RunOutputs {
 public:
  // Opens the frame folder and the WAV file and checks that the contact
  // sheet and the video can be created. Null, with the reason in `error`,
  // when one cannot.
  static std::unique_ptr<RunOutputs> Open(const HostOptions& options, std::string* error);
  ~RunOutputs();
  RunOutputs(const RunOutputs&) = delete;
  RunOutputs& operator=(const RunOutputs&) = delete;

  // Gives a freshly built show's `loop` the frame outputs and the sound
  // sink; the video encoder starts here. False, with the reason in `error`,
  // when it cannot.
  bool Attach(HostLoop& loop, std::string* error);

  // Finishes every output of the show that ran on `pc` through `loop`, each
  // given the sound of the emulated time the frames covered. Gives the first
  // failure, or "" when all were written.
  std::string Finish(Machine& pc, const HostLoop& loop);

 private:
  class BothSinks;
  explicit RunOutputs(const HostOptions& options);

  const HostOptions& options_;
  std::unique_ptr<FrameCapture> capture_;
  std::unique_ptr<WavStream> wav_;
  std::unique_ptr<VideoRender> render_;
  std::unique_ptr<BothSinks> both_;
};

}  // namespace swirl
