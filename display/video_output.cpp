#include "display/video_output.h"

#include <cstring>

#include "display/display_modes.h"
#include "display/palette_image.h"
#include "display/pixel_conversion.h"

namespace swirl {

const std::array<DisplayMode, 3> kDisplayModes = {{
    {kVideoRgb24, DisplayAdapter::FindMode(DisplayAdapter::kMode24),
     "\r\nVESA mode 10fh (320x200 24 bits per pixel) found.\r\n\r\n$", &PresentRgb24},
    {kVideoRgb15, DisplayAdapter::FindMode(DisplayAdapter::kMode15),
     "\r\nVESA mode 10dh (320x200 15 bits per pixel) found.\r\n\r\n$", &PresentRgb15},
    {kVideoIndexed, DisplayAdapter::FindMode(DisplayAdapter::kMode13),
     "\r\nUsing normal mode 13h (320x200 8 bits per pixel).\r\n\r\n$", &PresentIndexed8},
}};

namespace {
constexpr int kPixels = 320 * 200;

// The row of a mode; any other value is taken as the 256-colour mode.
const DisplayMode& ModeRow(uint8_t video_mode) {
  return kDisplayModes[video_mode < kDisplayModes.size() ? size_t{video_mode} : size_t{kVideoIndexed}];
}
constexpr uint32_t kWindow = 65536;
}  // namespace

void DetectVideoMode(VideoOutput& video, Machine& pc) {
  DisplayAdapter& display = pc.display();
  // The mode switch itself is the test: no capability query is made. The
  // first mode that sets is the one; the last needs no VESA BIOS.
  for (const DisplayMode& mode : kDisplayModes) {
    video.VideoMode = mode.video_mode;
    if (!mode.adapter->vesa || display.VesaSetMode(mode.adapter->number) == DisplayAdapter::kVesaOk) {
      break;
    }
  }
  display.BiosSetMode(DisplayAdapter::kTextMode);
  pc.console().PrintReport(kDisplayModes[video.VideoMode].report);
}

void SetVideoMode(const VideoOutput& video, Machine& pc) {
  DisplayAdapter& display = pc.display();
  const DisplayMode& mode = ModeRow(video.VideoMode);
  if (mode.adapter->vesa) {
    display.VesaSetMode(mode.adapter->number);
    return;
  }
  display.BiosSetMode(static_cast<uint8_t>(mode.adapter->number));
  pc.Out8(DisplayAdapter::kDacWriteIndexPort, 0);
  const uint8_t* palette = PaletteImage + kPaletteOffset;
  for (int i = 0; i < 224 * 3; ++i) pc.Out8(DisplayAdapter::kDacDataPort, palette[i]);
  for (int i = 0; i < 32; ++i) {
    for (int c = 0; c < 3; ++c) pc.Out8(DisplayAdapter::kDacDataPort, static_cast<uint8_t>(2 * i));
  }
}

void PresentFrame(const VideoOutput& video, Machine& pc, const uint8_t* frame) {
  ModeRow(video.VideoMode).present(pc, frame);
}

void PresentRgb24(Machine& pc, const uint8_t* frame) {
  // Three window positions: 65,536 + 65,536 + 59,008 bytes. The last 1,920
  // bytes (display rows 198 and 199) are never written.
  static constexpr uint32_t kSpans[3] = {kWindow, kWindow, 59008};
  DisplayAdapter& display = pc.display();
  const uint8_t* src = frame;
  for (uint16_t position = 0; position < 3; ++position) {
    display.VesaSetWindow(position);
    WidenChannels(src, display.Window(), kSpans[position]);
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
    PackRgb15(src, display.Window(), kSpans[position]);
    src += 3 * kSpans[position];
  }
}

void PresentIndexed8(Machine& pc, const uint8_t* frame) {
  IndexPixels(frame, pc.display().Window(), kPixels, PaletteImage + kColourIndexTableOffset);
}

}  // namespace swirl
