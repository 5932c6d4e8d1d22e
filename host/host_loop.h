#pragma once
// The host's side of the frame loop: runs the deterministic clock between
// frames, hands presented frames to the outputs (PNG capture, video) and the
// window, shows progress, and turns a failed output or a stop signal into the
// end of the show, the way Esc ends it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/progress_line.h"
#include "core/frame_host.h"
#include "host/frame_output.h"
#include "host/sdl_window.h"
#include "platform/audio_sink.h"
#include "platform/machine.h"

namespace swirl {

class SdlWindow;
class HostClock;
struct Demo;

struct HostLoopSettings {
  std::optional<uint32_t> ticks_per_frame;
  std::optional<double> fps;
  bool progress = false;  // a progress line for a deterministic run
  double total_seconds = 0;  // the emulated time the run covers (for the progress line)
};

class HostLoop final : public FrameHost {
 public:
  HostLoop(Machine& machine, Demo& demo, const HostLoopSettings& settings, SdlWindow* window,
           HostClock* clock = nullptr);
  ~HostLoop() override;

  void BeforeFrame(uint64_t pass) override;
  void FramePresented(uint64_t pass) override;

  // Outputs that take every presented frame, in order, from the first frame
  // after a seek on (numbered from 0).
  void AddOutput(FrameOutput* output) { outputs_.push_back(output); }
  // A sink for the sound of the frames taken: attached when the first frame
  // is presented, so that it starts at that frame's moment.
  // `failure` says why the sink stopped taking sound (empty while it takes it).
  void SetSoundSink(AudioSink* sink, std::function<std::string()> failure = {}) {
    sound_sink_ = sink;
    sink_failure_ = std::move(failure);
  }
  // Called with the window's copy of each presented frame before it is
  // shown (the dev mode's overlay draws there, outside the display memory).
  void SetWindowHook(std::function<void(uint8_t* rgb, uint64_t pass)> hook) { window_hook_ = std::move(hook); }
  // Whether the window keeps the host's own keys (dev mode) for TakeHostKeys.
  // With `dev_keys` false, only pause and mute are kept.
  void KeepHostKeys(bool keep, bool dev_keys = true) {
    window_keys_ = keep;
    dev_keys_ = dev_keys;
  }
  std::vector<HostKey> TakeHostKeys() { return std::exchange(host_keys_, {}); }
  // Shows the last frame again (with the window hook's drawing) and handles
  // the window's events: a paused show.
  void ShowAgain();
  // The window's copy of the last frame shown.
  const std::vector<uint8_t>& shown() const { return rgb_; }

  // Ends the show after the current frame, as Esc does.
  void RequestEnd();
  // Removes the progress line, so that what is printed at the end starts on
  // a line of its own.
  void EndProgress() { progress_.Clear(); }
  // The first output error, if any (the show ends on it; the exit status says so).
  const std::string& error() const { return error_; }
  void SetError(const std::string& error);

  // Frames handed to the outputs so far, and the emulated time of the first.
  uint64_t frames_taken() const { return frames_taken_; }
  uint64_t first_frame_time() const { return first_frame_time_; }

  // The emulated time at which pass `pass` composes its frame at `fps`.
  static uint64_t FrameTime(uint64_t pass, double fps);

 private:
  Machine& machine_;
  Demo& demo_;
  HostLoopSettings settings_;
  SdlWindow* window_;
  HostClock* clock_;
  std::vector<FrameOutput*> outputs_;
  AudioSink* sound_sink_ = nullptr;
  std::function<std::string()> sink_failure_;
  std::function<void(uint8_t*, uint64_t)> window_hook_;
  bool window_keys_ = false;
  bool dev_keys_ = true;
  std::vector<HostKey> host_keys_;
  std::vector<uint8_t> rgb_;
  std::string error_;
  uint64_t frames_taken_ = 0;
  uint64_t first_frame_time_ = 0;
  bool end_requested_ = false;
  ProgressLine progress_;
};

}  // namespace swirl
