#pragma once
// Chooses and runs the clock source of a real-time run: the audio device
// when sound plays, otherwise a thread that follows the wall clock. If the
// audio device goes away mid-run, the wall clock takes over from the
// machine's present moment, so the timeline keeps its place.
#include <memory>
#include <string>

#include "common/audio_clock.h"
#include "host/wall_clock.h"
#include "platform/machine.h"

namespace swirl {

class HostClock {
 public:
  explicit HostClock(Machine& machine) : machine_(machine), wall_(machine), audio_(machine, LinkedSdlAudio()) {}
  ~HostClock() { Stop(); }

  // Starts the audio clock when `with_audio` and the device opens (saying on
  // standard error when it does not), else the wall clock.
  void Start(bool with_audio, int buffer_frames);
  // Called once per frame: notices a device that stopped and falls back.
  void Poll();
  void Stop();
  bool audio() const { return audio_running_; }
  void SetMuted(bool muted) { audio_.SetMuted(muted); }

 private:
  Machine& machine_;
  WallClock wall_;
  AudioClock audio_;
  bool audio_running_ = false;
  bool wall_running_ = false;
};

}  // namespace swirl
