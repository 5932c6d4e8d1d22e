#pragma once
// Development mode: pause, seek by Timeline run or by ten seconds, an
// overlay line with where the show is, and saving the FrameBuffer. The
// overlay is drawn into the window's copy of the frame, never into the
// emulated display memory.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "host/show.h"

namespace swirl {

class HostLoop;
class HostClock;
class LiveData;
class SdlWindow;

// What a development session keeps while the show is rebuilt (after a seek
// back, a reload of the data files, or a turn of a looped run).
struct DevSession {
  LiveData* live = nullptr;  // the watched data files; null: none
  int looped_run = -1;       // the Timeline run L loops (0-based); -1: none
  bool muted = false;        // M: silence, kept across the shows a run builds
};

// The first tick after Timeline run `run` (0-based), where a looped run
// starts over; the end tick when the run goes past it.
uint32_t LoopEndOfRun(int run, uint32_t end_tick);

// Where a dev-mode key takes the show from `tick`: the previous or next
// Timeline run (the previous key goes to the start of the current run first,
// unless that is under a second back), or ten seconds either way.
enum class SeekKey { kPreviousRun, kNextRun, kBack, kForward };
uint32_t SeekTarget(SeekKey key, uint32_t tick);

// The overlay's text.
std::string OverlayText(Demo& demo, double frames_per_second);

class DevMode {
 public:
  DevMode(Show& show, HostLoop& loop, HostClock& clock, SdlWindow* window, bool enabled, bool with_audio,
          int audio_buffer, DevSession* session = nullptr);

  // After each frame: acts on the keys. Gives false when the frame loop
  // should stop because the show is to be rebuilt at restart_tick().
  bool AfterFrame();
  std::optional<uint32_t> restart_tick() const { return restart_tick_; }

  // When the frame loop stopped at the end tick: whether a looped run wants
  // the show to start over (restart_tick() then says where).
  bool LoopsAtEnd();

 private:
  void DrawOverlay(uint8_t* rgb);
  bool SeekTo(uint32_t tick);
  void SetPaused(bool paused);
  void ToggleMuted();
  void SaveFrameBuffer();

  Show& show_;
  HostLoop& loop_;
  HostClock& clock_;
  SdlWindow* window_;
  bool enabled_;
  bool player_keys_;  // a window without dev mode: Space and M alone
  DevSession* session_;
  bool with_audio_;
  int audio_buffer_;
  bool paused_ = false;
  bool muted_ = false;
  std::optional<uint32_t> restart_tick_;
  std::deque<std::chrono::steady_clock::time_point> frame_times_;
};

}  // namespace swirl
