#pragma once
// Choosing, setting and feeding one of three 320x200 display modes.
//
// The FrameBuffer (320x200 pixels, 3 bytes each in the order blue, green,
// red, each channel 0..63) is converted for the display mode and copied to
// display memory once per frame; presenting never changes it.
#include <cstdint>

#include "platform/machine.h"

namespace swirl {

enum : uint8_t {
  kVideoRgb24 = 0,    // VESA mode 0x10F
  kVideoRgb15 = 1,    // VESA mode 0x10D
  kVideoIndexed = 2,  // VGA mode 0x13 through the built-in palette
};

struct VideoOutput {
  uint8_t VideoMode = kVideoRgb24;
};

void DetectVideoMode(VideoOutput& video, Machine& pc);
void SetVideoMode(const VideoOutput& video, Machine& pc);
void PresentFrame(const VideoOutput& video, Machine& pc, const uint8_t* frame);

void PresentRgb24(Machine& pc, const uint8_t* frame);
void PresentRgb15(Machine& pc, const uint8_t* frame);
void PresentIndexed8(Machine& pc, const uint8_t* frame);

}  // namespace swirl
