#include "display/video_output.h"

#include <cstring>

#include "display/palette_image.h"

namespace swirl {

const char* const kModeReports[3] = {
    "\r\nVESA mode 10fh (320x200 24 bits per pixel) found.\r\n\r\n$",
    "\r\nVESA mode 10dh (320x200 15 bits per pixel) found.\r\n\r\n$",
    "\r\nUsing normal mode 13h (320x200 8 bits per pixel).\r\n\r\n$",
};

namespace {
constexpr int kPixels = 320 * 200;
constexpr uint32_t kWindow = 65536;
}  // namespace

void DetectVideoMode(VideoOutput& video, Machine& pc) {
  DisplayAdapter& display = pc.display();
  // The mode switch itself is the test: no capability query is made.
  video.VideoMode = kVideoRgb24;
  if (display.VesaSetMode(DisplayAdapter::kMode24) != DisplayAdapter::kVesaOk) {
    video.VideoMode = kVideoRgb15;
    if (display.VesaSetMode(DisplayAdapter::kMode15) != DisplayAdapter::kVesaOk) video.VideoMode = kVideoIndexed;
  }
  display.BiosSetMode(DisplayAdapter::kTextMode);
  pc.console().PrintMessage(kModeReports[video.VideoMode]);
}

void SetVideoMode(const VideoOutput& video, Machine& pc) {
  DisplayAdapter& display = pc.display();
  switch (video.VideoMode) {
    case kVideoRgb24: display.VesaSetMode(DisplayAdapter::kMode24); break;
    case kVideoRgb15: display.VesaSetMode(DisplayAdapter::kMode15); break;
    default: {
      display.BiosSetMode(DisplayAdapter::kMode13);
      pc.Out8(DisplayAdapter::kDacWriteIndexPort, 0);
      const uint8_t* palette = PaletteImage + kPaletteOffset;
      for (int i = 0; i < 224 * 3; ++i) pc.Out8(DisplayAdapter::kDacDataPort, palette[i]);
      for (int i = 0; i < 32; ++i) {
        for (int c = 0; c < 3; ++c) pc.Out8(DisplayAdapter::kDacDataPort, static_cast<uint8_t>(2 * i));
      }
      break;
    }
  }
}

void PresentFrame(const VideoOutput& video, Machine& pc, const uint8_t* frame) {
  if (video.VideoMode == kVideoRgb24) {
    PresentRgb24(pc, frame);
  } else if (video.VideoMode == kVideoRgb15) {
    PresentRgb15(pc, frame);
  } else {
    PresentIndexed8(pc, frame);
  }
}

void PresentRgb24(Machine& pc, const uint8_t* frame) {
  // Three window positions: 65,536 + 65,536 + 59,008 bytes. The last 1,920
  // bytes (display rows 198 and 199) are never written.
  static constexpr uint32_t kSpans[3] = {kWindow, kWindow, 59008};
  DisplayAdapter& display = pc.display();
  const uint8_t* src = frame;
  for (uint16_t position = 0; position < 3; ++position) {
    display.VesaSetWindow(position);
    uint8_t* dst = display.Window();
    for (uint32_t i = 0; i < kSpans[position]; ++i) dst[i] = static_cast<uint8_t>(src[i] << 2);
    src += kSpans[position];
  }
}

void PresentRgb15(Machine& pc, const uint8_t* frame) {
  // Window 0 takes pixels 0..32,767, window 1 pixels 32,768..63,679: display
  // row 199 is never written.
  static constexpr uint32_t kSpans[2] = {32768, 30912};
  DisplayAdapter& display = pc.display();
  const uint8_t* src = frame;
  for (uint16_t position = 0; position < 2; ++position) {
    display.VesaSetWindow(position);
    uint8_t* dst = display.Window();
    for (uint32_t p = 0; p < kSpans[position]; ++p) {
      unsigned blue = (src[0] & 63u) >> 1, green = (src[1] & 63u) >> 1, red = (src[2] & 63u) >> 1;
      unsigned word = blue | (green << 5) | (red << 10);
      dst[2 * p] = static_cast<uint8_t>(word);
      dst[2 * p + 1] = static_cast<uint8_t>(word >> 8);
      src += 3;
    }
  }
}

void PresentIndexed8(Machine& pc, const uint8_t* frame) {
  const uint8_t* table = PaletteImage + kColourIndexTableOffset;
  uint8_t* dst = pc.display().Window();
  for (int p = 0; p < kPixels; ++p) {
    const uint8_t* px = frame + 3 * p;
    unsigned key = (px[2] & 62u) * 512u + (px[1] & 62u) * 16u + (px[0] & 62u) / 2u;
    dst[p] = table[key];
  }
}

}  // namespace swirl
