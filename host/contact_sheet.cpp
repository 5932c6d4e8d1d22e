#include "host/contact_sheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/bitmap_font.h"
#include "common/png_file.h"
#include "core/scenes.h"

namespace swirl {

ContactSheetHost::ContactSheetHost(Machine& machine, const TimelineState& timeline, int frames_per_run)
    : machine_(machine),
      timeline_(timeline),
      frames_per_run_(std::max(1, frames_per_run)),
      kept_(kTimelineRuns.size() * static_cast<size_t>(frames_per_run_)),
      measures_(kTimelineRuns.size()),
      rgb_(320 * 200 * 3) {}

void ContactSheetHost::BeforeFrame(uint64_t pass) {
  if (pass > 0) machine_.RunTimerInterrupts(1);
}

void ContactSheetHost::FramePresented(uint64_t) {
  const uint32_t tick = timeline_.TickCounter.load(std::memory_order_acquire);
  if (tick >= kTimelineLength) return;
  const int r = TimelineRunOf(tick);
  machine_.display().ScanOut(rgb_.data());
  // The figures cover the show, which ends with its music at kEndTick.
  if (tick <= kEndTick) measures_[static_cast<size_t>(r)].Add(rgb_.data());
  const TimelineRun& run = kTimelineRuns[static_cast<size_t>(r)];
  for (int f = 0; f < frames_per_run_; ++f) {
    // Frame f sits in the middle of the f-th of frames_per_run_ equal parts.
    const uint32_t at = run.first_tick + static_cast<uint32_t>(uint64_t{run.ticks} * (2 * f + 1) / (2 * frames_per_run_));
    if (tick != at) continue;
    Kept& k = kept_[static_cast<size_t>(r * frames_per_run_ + f)];
    k.present = true;
    k.tick = tick;
    k.scene = SceneName(timeline_.SceneRoutine.load(std::memory_order_acquire));
    k.rgb = rgb_;
  }
}

bool ContactSheetHost::Write(const std::string& path, int png_level, std::string* error) const {
  const int columns = frames_per_run_ > 1 ? frames_per_run_ : 6;
  const int rows = static_cast<int>((kept_.size() + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns));
  constexpr int kGap = 4, kLabel = 12;
  constexpr int kCellW = 320 + kGap, kCellH = 200 + kLabel + kGap;
  const int width = columns * kCellW + kGap, height = rows * kCellH + kGap;
  std::vector<uint8_t> sheet(static_cast<size_t>(width) * height * 3, 24);
  const uint8_t kText[3] = {230, 230, 230};
  for (size_t i = 0; i < kept_.size(); ++i) {
    const int c = static_cast<int>(i % static_cast<size_t>(columns)), row = static_cast<int>(i / static_cast<size_t>(columns));
    const int x0 = kGap + c * kCellW, y0 = kGap + row * kCellH;
    const Kept& k = kept_[i];
    if (k.present) {
      for (int y = 0; y < 200; ++y) {
        std::memcpy(&sheet[(static_cast<size_t>(y0 + y) * width + x0) * 3], &k.rgb[static_cast<size_t>(y) * 960], 960);
      }
    }
    char label[64];
    std::snprintf(label, sizeof(label), "RUN %zu  TICK %u  %s", i / static_cast<size_t>(frames_per_run_) + 1,
                  k.present ? k.tick : 0u, k.present ? k.scene.c_str() : "not reached");
    DrawText(sheet.data(), width, height, x0 + 2, y0 + 203, label, kText);
  }
  return WritePngRgb(path, width, height, sheet.data(), error, /*exclusive=*/false, png_level);
}

}  // namespace swirl
