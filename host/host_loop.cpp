#include "host/host_loop.h"

#include <cmath>
#include <cstdio>

#include "host/host_clock.h"
#include "host/png_file.h"
#include "host/sdl_window.h"

namespace swirl {

uint64_t HostLoop::FrameTime(uint64_t pass, double fps) {
  return static_cast<uint64_t>(std::floor(static_cast<double>(pass) * Machine::kTimerHz / fps));
}

void HostLoop::BeforeFrame(uint64_t pass) {
  if (pass == 0) return;  // the first frame is composed before any interrupt
  if (settings_.ticks_per_frame) {
    machine_.RunTimerInterrupts(*settings_.ticks_per_frame);
  } else if (settings_.fps) {
    machine_.AdvanceTo(FrameTime(pass, *settings_.fps));
  }
}

void HostLoop::FramePresented(uint64_t pass) {
  if (clock_ != nullptr) clock_->Poll();
  if (settings_.frames_dir.empty() && window_ == nullptr) return;
  machine_.display().ScanOut(rgb_.data());
  if (!settings_.frames_dir.empty() && error_.empty()) {
    char name[32];
    std::snprintf(name, sizeof(name), "/%06llu.png", static_cast<unsigned long long>(pass));
    std::string why;
    if (!WritePngRgb(settings_.frames_dir + name, 320, 200, rgb_.data(), &why)) {
      error_ = why;
      std::fprintf(stderr, "swirl: %s; no further frames are written\n", why.c_str());
    }
  }
  if (window_ != nullptr) {
    window_->Show(rgb_.data());
    window_->PumpEvents(machine_.keyboard());
  }
}

}  // namespace swirl
