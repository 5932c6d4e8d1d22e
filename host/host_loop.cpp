#include "host/host_loop.h"

#include <cmath>
#include <cstdio>

#include "core/demo.h"
#include "host/host_clock.h"
#include "host/sdl_window.h"
#include "host/stop_signals.h"

namespace swirl {

HostLoop::HostLoop(Machine& machine, Demo& demo, const HostLoopSettings& settings, SdlWindow* window,
                   HostClock* clock)
    : machine_(machine),
      demo_(demo),
      settings_(settings),
      window_(window),
      clock_(clock),
      rgb_(320 * 200 * 3),
      progress_(settings.total_seconds, settings.progress) {}

HostLoop::~HostLoop() {
  // The sink is attached at the first presented frame; before that there is nothing to detach.
  if (sound_sink_ != nullptr && frames_taken_ > 0) machine_.SetAudioSink(nullptr);
}

uint64_t HostLoop::FrameTime(uint64_t pass, double fps) {
  // Worked out from the pass number and not added up, so rounding does not build up: at 60 fps,
  // pass 60 lands on kTimerHz, one emulated second.
  return static_cast<uint64_t>(std::floor(static_cast<double>(pass) * Machine::kTimerHz / fps));
}

void HostLoop::RequestEnd() {
  end_requested_ = true;
  machine_.keyboard().KeyEvent(KeyboardController::kEscPress);
}

void HostLoop::SetError(const std::string& error) {
  if (!error_.empty()) return;
  error_ = error;
  progress_.Clear();
  RequestEnd();
}

void HostLoop::ShowAgain() {
  if (window_ == nullptr) return;
  std::vector<uint8_t> copy = rgb_;
  if (window_hook_) window_hook_(copy.data(), demo_.frames_presented);
  window_->Show(copy.data());
  window_->PumpEvents(machine_.keyboard(), window_keys_ ? &host_keys_ : nullptr, dev_keys_);
}

void HostLoop::BeforeFrame(uint64_t pass) {
  // A signal during a seek, which presents nothing for a while, ends it too.
  if (StopRequested() && !end_requested_) RequestEnd();
  if (pass == 0) return;  // the first frame is composed before any interrupt
  if (settings_.ticks_per_frame) {
    // A frame of many interrupts stops at the show's end tick, or at a stop
    // signal, rather than running the rest of them for nothing.
    machine_.RunTimerInterrupts(*settings_.ticks_per_frame, [this] {
      return demo_.timeline.TickCounter.load(std::memory_order_acquire) >= demo_.options.end_tick || StopRequested();
    });
  } else if (settings_.fps) {
    machine_.AdvanceTo(FrameTime(pass, *settings_.fps));
  } else if (demo_.seek.active) {
    // A seek in a real-time run: the clock is stopped, and the frame loop
    // moves it one interrupt a pass.
    machine_.RunTimerInterrupts(1);
  }
}

void HostLoop::FramePresented(uint64_t pass) {
  (void)pass;
  if (clock_ != nullptr) clock_->Poll();
  if (StopRequested() && !end_requested_) {
    progress_.Clear();
    RequestEnd();
  }
  if (frames_taken_ == 0) {
    first_frame_time_ = machine_.Now();
    if (sound_sink_ != nullptr) machine_.SetAudioSink(sound_sink_);
  }
  if (error_.empty() && sink_failure_) {
    if (std::string why = sink_failure_(); !why.empty()) SetError(why);
  }
  if (error_.empty()) {
    // After the first error no output takes a frame, though frames_taken_ goes on counting.
    for (FrameOutput* output : outputs_) {
      if (!output->TakeFrame(machine_.display(), frames_taken_)) {
        SetError(output->failure());
        break;
      }
    }
  }
  ++frames_taken_;
  if (settings_.progress) {
    progress_.Update(frames_taken_, static_cast<double>(machine_.Now() - first_frame_time_) / Machine::kTimerHz);
  }
  if (window_ != nullptr) {
    machine_.display().ScanOut(rgb_.data());
    ShowAgain();
  }
}

}  // namespace swirl
