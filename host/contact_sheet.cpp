#include "host/contact_sheet.h"

#include <cstdio>
#include <cstring>

#include "core/scenes.h"
#include "host/bitmap_font.h"
#include "host/png_file.h"

namespace swirl {

std::string SceneName(DrawRoutine routine) {
  static const DrawRoutine kDraws[26] = {&Draw01, &Draw02, &Draw03, &Draw04, &Draw05, &Draw06, &Draw07,
                                         &Draw08, &Draw09, &Draw10, &Draw11, &Draw12, &Draw13, &Draw14,
                                         &Draw15, &Draw16, &Draw17, &Draw18, &Draw19, &Draw20, &Draw21,
                                         &Draw22, &Draw23, &Draw24, &Draw25, &Draw26};
  for (int i = 0; i < 26; ++i) {
    if (kDraws[i] == routine) {
      char name[8];
      std::snprintf(name, sizeof(name), "Draw%02d", i + 1);
      return name;
    }
  }
  return "?";
}

void ContactSheetHost::BeforeFrame(uint64_t pass) {
  if (pass > 0) machine_.RunTimerInterrupts(1);
}

void ContactSheetHost::FramePresented(uint64_t) {
  uint32_t tick = timeline_.TickCounter.load(std::memory_order_acquire);
  for (size_t r = 0; r < kTimelineRuns.size(); ++r) {
    const TimelineRun& run = kTimelineRuns[r];
    if (tick != run.first_tick + run.ticks / 2) continue;
    Kept& k = kept_[r];
    k.present = true;
    k.tick = tick;
    k.scene = SceneName(timeline_.SceneRoutine.load(std::memory_order_acquire));
    k.rgb.resize(320 * 200 * 3);
    machine_.display().ScanOut(k.rgb.data());
  }
}

bool ContactSheetHost::Write(const std::string& path, std::string* error) const {
  constexpr int kColumns = 6, kRows = 7, kGap = 4, kLabel = 12;
  constexpr int kCellW = 320 + kGap, kCellH = 200 + kLabel + kGap;
  const int width = kColumns * kCellW + kGap, height = kRows * kCellH + kGap;
  std::vector<uint8_t> sheet(static_cast<size_t>(width) * height * 3, 24);
  const uint8_t kText[3] = {230, 230, 230};
  for (size_t r = 0; r < kept_.size(); ++r) {
    int x0 = kGap + static_cast<int>(r % kColumns) * kCellW, y0 = kGap + static_cast<int>(r / kColumns) * kCellH;
    const Kept& k = kept_[r];
    if (k.present) {
      for (int y = 0; y < 200; ++y) {
        std::memcpy(&sheet[(static_cast<size_t>(y0 + y) * width + x0) * 3], &k.rgb[static_cast<size_t>(y) * 960], 960);
      }
    }
    char label[64];
    std::snprintf(label, sizeof(label), "RUN %zu  TICK %u  %s", r + 1, k.present ? k.tick : 0u,
                  k.present ? k.scene.c_str() : "not reached");
    DrawText(sheet.data(), width, height, x0 + 2, y0 + 203, label, kText);
  }
  return WritePngRgb(path, width, height, sheet.data(), error);
}

}  // namespace swirl
