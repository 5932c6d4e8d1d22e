/*
 * Keeps the state of an emulated display card and turns its memory into RGB pixels. A mode set,
 * through the VESA or the BIOS call, looks its number up in the mode table and passes through
 * SwitchTo, so every accepted set starts from cleared memory and window 0. ScanOut and ShownBytes
 * work from their arguments alone, so they serve a saved copy as well as the live screen.
 */
#include "platform/display_adapter.h"

#include <algorithm>

namespace swirl {

bool DisplayAdapter::Offers(const AdapterMode& mode) const {
  return mode.vesa && mode.offered[static_cast<size_t>(offer_)];
}

// Keeps the address of the row, not a copy, so the row must outlive the adapter; callers pass rows
// of the static kModes.
void DisplayAdapter::SwitchTo(const AdapterMode& mode) {
  mode_ = &mode;
  ++mode_sets_;
  window_position_ = 0;
  std::fill(memory_.begin(), memory_.end(), uint8_t{0});
}

uint16_t DisplayAdapter::VesaSetMode(uint16_t mode) {
  // Without a VESA BIOS the call returns with the function number untouched.
  if (offer_ == VesaOffer::kNone) return 0x4F02;
  const AdapterMode* row = FindMode(mode);
  // A refused mode returns before SwitchTo, leaving the picture, window and mode count as they
  // were.
  if (row == nullptr || !Offers(*row)) return kVesaFailed;
  SwitchTo(*row);
  return kVesaOk;
}

uint16_t DisplayAdapter::VesaSetWindow(uint16_t position) {
  if (offer_ == VesaOffer::kNone) return 0x4F05;
  // 256 KB in 64 KB units leaves positions 0 to 3, which keeps the whole of Window() inside
  // memory_.
  if (position >= kMemorySize / kWindowSize) return kVesaFailed;
  window_position_ = position;
  return kVesaOk;
}

void DisplayAdapter::BiosSetMode(uint8_t mode) {
  const AdapterMode* row = FindMode(mode);
  if (row != nullptr && !row->vesa) SwitchTo(*row);
}

void DisplayAdapter::WritePort(uint16_t port, uint8_t value) {
  if (port == kDacWriteIndexPort) {
    // The largest index, 255, gives 765, so the index stays within the 768 bytes.
    dac_index_ = static_cast<uint16_t>(value * 3);
  } else if (port == kDacDataPort) {
    dac_[dac_index_] = value & 63;
    // After the blue of entry 255, index 767 wraps to 0.
    dac_index_ = static_cast<uint16_t>((dac_index_ + 1) % 768);
  }
}

size_t DisplayAdapter::ShownBytes(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::kBgr24: return 320 * 200 * 3;
    case PixelLayout::kRgb15: return 320 * 200 * 2;
    case PixelLayout::kIndexed8: return 320 * 200;
    case PixelLayout::kText: return 0;
  }
  return 0;
}

void DisplayAdapter::ScanOut(PixelLayout layout, const uint8_t* mem, const std::array<uint8_t, 768>& dac,
                             uint8_t* rgb) {
  constexpr int kPixels = 320 * 200;
  switch (layout) {
    case PixelLayout::kBgr24:
      for (int p = 0; p < kPixels; ++p) {
        rgb[3 * p + 0] = mem[3 * p + 2];
        rgb[3 * p + 1] = mem[3 * p + 1];
        rgb[3 * p + 2] = mem[3 * p + 0];
      }
      break;
    case PixelLayout::kRgb15:
      for (int p = 0; p < kPixels; ++p) {
        // The low byte comes first: bytes 0x00 0x7C give 0x7C00, red 31, shown as 248.
        unsigned word = mem[2 * p] | (mem[2 * p + 1] << 8);
        rgb[3 * p + 0] = static_cast<uint8_t>(((word >> 10) & 31) * 8);
        rgb[3 * p + 1] = static_cast<uint8_t>(((word >> 5) & 31) * 8);
        rgb[3 * p + 2] = static_cast<uint8_t>((word & 31) * 8);
      }
      break;
    case PixelLayout::kIndexed8:
      for (int p = 0; p < kPixels; ++p) {
        const uint8_t* c = &dac[mem[p] * 3];
        rgb[3 * p + 0] = static_cast<uint8_t>(c[0] * 4);
        rgb[3 * p + 1] = static_cast<uint8_t>(c[1] * 4);
        rgb[3 * p + 2] = static_cast<uint8_t>(c[2] * 4);
      }
      break;
    case PixelLayout::kText: std::fill(rgb, rgb + kPixels * 3, uint8_t{0}); break;
  }
}

}  // namespace swirl
