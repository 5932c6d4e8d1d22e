#pragma once
// The display modes, one row each, in the order the detection tries them:
// the adapter's mode (its number, whether the VESA BIOS sets it, and which
// --vesa offers include it are the adapter's own row), the line the program
// reports, and the presenter.
#include <array>
#include <cstdint>

#include "platform/display_adapter.h"

namespace swirl {

class Machine;

struct DisplayMode {
  uint8_t video_mode;          // VideoOutput::VideoMode
  const AdapterMode* adapter;  // the adapter's row of the mode
  const char* report;          // a line break, the text, two more, and the DOS string end
  void (*present)(Machine& pc, const uint8_t* frame);
};

extern const std::array<DisplayMode, 3> kDisplayModes;

}  // namespace swirl
