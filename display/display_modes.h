#pragma once
// The display modes, one row each, in the order the detection tries them:
// the mode number, whether the VESA BIOS sets it, the line the program
// reports, the presenter, and which --vesa offers include it.
#include <array>
#include <cstdint>

#include "platform/display_adapter.h"

namespace swirl {

class Machine;

struct DisplayMode {
  uint8_t video_mode;    // VideoOutput::VideoMode
  uint16_t mode_number;  // 0x10F, 0x10D, 0x13
  bool vesa;             // set by the VESA BIOS; else by the VGA BIOS, and always there
  const char* report;    // a line break, the text, two more, and the DOS string end
  void (*present)(Machine& pc, const uint8_t* frame);
  std::array<bool, 3> offered;  // by VesaOffer: kAll, kOnly15, kNone
};

extern const std::array<DisplayMode, 3> kDisplayModes;

}  // namespace swirl
