/*
 * Collects sample frames from a run of the show and tiles them into one labelled PNG. The host
 * moves the machine's timer itself, one interrupt before a frame, then reads back the picture,
 * adds it to its run's measures and keeps a copy if the tick is one of the sample points. Write
 * then asks SheetLayout for the sheet's size and each cell's corner, and marks the cells that got
 * no frame.
 */
#include "host/contact_sheet.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/bitmap_font.h"
#include "common/png_encoder.h"
#include "common/png_file.h"
#include "core/scenes.h"
#include "host/run_list.h"
#include "host/scene_words.h"
#include "host/tick_time.h"

namespace swirl {

std::string LabelText(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

SheetLayout::SheetLayout(int cells, int columns)
    : columns_(std::max(1, columns)), rows_((std::max(0, cells) + columns_ - 1) / columns_) {
  // Rows that would make the picture taller than a PNG may be go on in
  // blocks side by side.
  const int blocks = std::max(1, (rows_ * kCellH + kGap + kPngMaxSide - 1) / kPngMaxSide);
  // Rounding up can leave fewer blocks needed than asked for, so they are counted again: 10 rows
  // over 6 blocks make 2 rows a block, which fill 5.
  rows_per_block_ = std::max(1, (rows_ + blocks - 1) / blocks);
  blocks_ = std::max(1, (rows_ + rows_per_block_ - 1) / rows_per_block_);
}

void SheetLayout::Origin(int cell, int& x, int& y) const {
  // With 6 columns and 4 rows a block, cell 26 is column 2 of row 4, the top row of the second
  // block: x = 4 + 1944 + 648 = 2596, y = 4.
  const int c = cell % columns_, row = cell / columns_;
  x = kGap + (row / rows_per_block_) * columns_ * kCellW + c * kCellW;
  y = kGap + (row % rows_per_block_) * kCellH;
}

ContactSheetHost::ContactSheetHost(Machine& machine, const TimelineState& timeline, int frames_per_run)
    : machine_(machine),
      timeline_(timeline),
      frames_per_run_(std::max(1, frames_per_run)),
      kept_(kTimelineRuns.size() * static_cast<size_t>(frames_per_run_)),
      measures_(kTimelineRuns.size()),
      rgb_(320 * 200 * 3) {}

void ContactSheetHost::BeforeFrame(uint64_t pass) {
  // The first frame is taken before any interrupt, so the starting tick gets a frame too.
  if (pass > 0) machine_.RunTimerInterrupts(1);
}

void ContactSheetHost::FramePresented(uint64_t) {
  const uint32_t tick = timeline_.TickCounter.load(std::memory_order_acquire);
  // Past the end there is no run, and r could not be used as an index.
  if (tick >= kTimelineLength) return;
  const int r = TimelineRunOf(tick);
  machine_.display().ScanOut(rgb_.data());
  // The figures cover the show, which ends with its music at kEndTick.
  if (tick <= kEndTick) measures_[static_cast<size_t>(r)].Add(rgb_.data());
  const TimelineRun& run = kTimelineRuns[static_cast<size_t>(r)];
  for (int f = 0; f < frames_per_run_; ++f) {
    // Frame f sits in the middle of the f-th of frames_per_run_ equal parts.
    const uint32_t at = run.first_tick + static_cast<uint32_t>(uint64_t{run.ticks} * (2 * f + 1) / (2 * frames_per_run_));
    // The search goes on after a match: in a run of 1 tick with 2 frames both parts round down to
    // the same tick, and one picture fills both cells.
    if (tick != at) continue;
    Kept& k = kept_[static_cast<size_t>(r * frames_per_run_ + f)];
    k.present = true;
    k.tick = tick;
    k.scene = timeline_.SceneRoutine.load(std::memory_order_acquire);
    k.rgb = rgb_;
  }
}

bool ContactSheetHost::Write(const std::string& path, int png_level, std::string* error) const {
  const SheetLayout layout(static_cast<int>(kept_.size()), frames_per_run_ > 1 ? frames_per_run_ : 6);
  const int width = layout.width(), height = layout.height();
  std::vector<uint8_t> sheet(static_cast<size_t>(width) * height * 3, 24);
  const uint8_t kText[3] = {230, 230, 230};
  for (size_t i = 0; i < kept_.size(); ++i) {
    int x0 = 0, y0 = 0;
    layout.Origin(static_cast<int>(i), x0, y0);
    const Kept& k = kept_[i];
    if (k.present) {
      for (int y = 0; y < 200; ++y) {
        std::memcpy(&sheet[(static_cast<size_t>(y0 + y) * width + x0) * 3], &k.rgb[static_cast<size_t>(y) * 960], 960);
      }
    }
    char label[64];
    std::snprintf(label, sizeof(label), "RUN %zu  TICK %u  %s  %s", i / static_cast<size_t>(frames_per_run_) + 1,
                  k.present ? k.tick : 0u, k.present ? MinutesSeconds(SecondsAtTick(k.tick)).c_str() : "-",
                  k.present ? SceneName(k.scene).c_str() : "");
    DrawText(sheet.data(), width, height, x0 + 2, y0 + 203, LabelText(label), kText);
    DrawText(sheet.data(), width, height, x0 + 2, y0 + 212, LabelText(k.present ? SceneDescription(k.scene) : "not reached"),
             kText);
  }
  return WritePngRgb(path, width, height, sheet.data(), error, /*exclusive=*/false, png_level);
}

}  // namespace swirl
