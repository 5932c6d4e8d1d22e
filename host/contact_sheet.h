#pragma once
// The review picture: one frame from the middle of each of the Timeline's 41
// runs (or several, evenly spread over each run), tiled with the run, tick,
// time and what the scene shows under each. The run composes one frame per tick, so that scenes
// that build on earlier frames look as they do at their fastest, and every
// frame goes into the run's figures (run_measures.h).
#include <atomic>
#include <string>
#include <vector>

#include "core/frame_host.h"
#include "core/scene_name.h"
#include "core/timeline.h"
#include "host/run_measures.h"
#include "platform/machine.h"

namespace swirl {

// A label as the sheet draws it: in capitals, which the font has.
std::string LabelText(std::string text);

// Where the sheet's cells go: `columns` to a row, each a frame with its
// label under it; rows that would make the sheet taller than a PNG may be
// are laid out in blocks side by side.
class SheetLayout {
 public:
  // Two lines of label: the run, tick, time and routine, then what the
  // scene shows, in at most kLabelColumns characters.
  static constexpr int kGap = 4, kLabel = 21;
  static constexpr int kLabelColumns = 53;
  static constexpr int kCellW = 320 + kGap, kCellH = 200 + kLabel + kGap;

  SheetLayout(int cells, int columns);
  int width() const { return blocks_ * columns_ * kCellW + kGap; }
  int height() const { return rows_per_block_ * kCellH + kGap; }
  // The top left corner of cell `cell`'s frame.
  void Origin(int cell, int& x, int& y) const;

 private:
  int columns_, rows_, rows_per_block_ = 1, blocks_ = 1;
};

class ContactSheetHost final : public FrameHost {
 public:
  // The last tick the sheet needs a frame of; runs end after it.
  static uint32_t EndTick() { return kTimelineLength; }

  // `frames_per_run` frames of each run: one row per run when more than one.
  ContactSheetHost(Machine& machine, const TimelineState& timeline, int frames_per_run = 1);

  void BeforeFrame(uint64_t pass) override;
  void FramePresented(uint64_t pass) override;

  // Tiles the kept frames and writes the sheet as PNG at `png_level`.
  bool Write(const std::string& path, int png_level, std::string* error) const;

  // The figures of every run, from all frames presented so far.
  const std::vector<RunMeasures>& measures() const { return measures_; }

 private:
  struct Kept {
    bool present = false;
    uint32_t tick = 0;
    DrawRoutine scene = nullptr;
    std::vector<uint8_t> rgb;
  };
  Machine& machine_;
  const TimelineState& timeline_;
  int frames_per_run_;
  std::vector<Kept> kept_;  // run r, frame k at r * frames_per_run_ + k
  std::vector<RunMeasures> measures_;
  std::vector<uint8_t> rgb_;
};

}  // namespace swirl
