#pragma once
// The review picture: one frame from the middle of each of the Timeline's 41
// runs, tiled with the run, tick and scene under each. The run composes one
// frame per tick, so that scenes that build on earlier frames look as they do
// at their fastest.
#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "core/frame_host.h"
#include "core/timeline.h"
#include "platform/machine.h"

namespace swirl {

class ContactSheetHost final : public FrameHost {
 public:
  // The last tick the sheet needs a frame of; runs end after it.
  static uint32_t EndTick() { return kTimelineLength; }

  ContactSheetHost(Machine& machine, const TimelineState& timeline) : machine_(machine), timeline_(timeline) {}

  void BeforeFrame(uint64_t pass) override;
  void FramePresented(uint64_t pass) override;

  // Tiles the kept frames and writes the sheet as PNG.
  bool Write(const std::string& path, std::string* error) const;

 private:
  struct Kept {
    bool present = false;
    uint32_t tick = 0;
    std::string scene;
    std::vector<uint8_t> rgb;
  };
  Machine& machine_;
  const TimelineState& timeline_;
  std::array<Kept, 41> kept_;
};

// The name of a scene routine ("Draw07"), or "?".
std::string SceneName(DrawRoutine routine);

}  // namespace swirl
