#pragma once
// The display adapter: a VESA-capable card with a VGA core.
//
// It offers the VESA modes 0x10F (320x200, 24 bits) and 0x10D (320x200, 15
// bits) as configured, the BIOS modes 0x03 (80x25 text) and 0x13 (320x200,
// 256 colours), a 64 KB window at 0xA0000 over its memory that VESA modes
// position in 64 KB units, and the DAC with its write-index and data ports.
// Every mode set clears the adapter's memory to zero. The modes are the rows
// of DisplayAdapter::kModes; the adapter knows nothing of a mode elsewhere.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace swirl {

enum class VesaOffer : uint8_t {
  kAll,     // 0x10F and 0x10D
  kOnly15,  // 0x10D only
  kNone,    // no VESA BIOS at all
};
inline constexpr size_t kVesaOfferCount = 3;

// How a mode's memory holds the screen.
enum class PixelLayout : uint8_t {
  kText,      // shows black
  kIndexed8,  // one byte per pixel, through the DAC's 6-bit values times 4
  kBgr24,     // blue, green, red bytes
  kRgb15,     // 16-bit words of 5-bit red, green, blue from bit 10 down
};

// A mode the adapter knows: its number, whether the VESA BIOS sets it (else
// the BIOS's set-mode call does), its pixel layout, and which offers include
// it.
struct AdapterMode {
  uint16_t number;
  bool vesa;
  PixelLayout layout;
  std::array<bool, kVesaOfferCount> offered;  // by VesaOffer: kAll, kOnly15, kNone
};

class DisplayAdapter {
 public:
  static constexpr uint16_t kVesaOk = 0x004F;
  static constexpr uint16_t kVesaFailed = 0x014F;
  static constexpr uint16_t kTextMode = 0x03;
  static constexpr uint16_t kMode13 = 0x13;
  static constexpr uint16_t kMode24 = 0x10F;
  static constexpr uint16_t kMode15 = 0x10D;
  static constexpr uint32_t kMemorySize = 256 * 1024;
  static constexpr uint32_t kWindowSize = 64 * 1024;
  static constexpr uint16_t kDacWriteIndexPort = 0x3C8;
  static constexpr uint16_t kDacDataPort = 0x3C9;

  // The modes, one row each.
  static constexpr std::array<AdapterMode, 4> kModes = {{
      {kTextMode, false, PixelLayout::kText, {true, true, true}},
      {kMode13, false, PixelLayout::kIndexed8, {true, true, true}},
      {kMode24, true, PixelLayout::kBgr24, {true, false, false}},
      {kMode15, true, PixelLayout::kRgb15, {true, true, false}},
  }};
  // The row of mode `number`, or nullptr for a mode the adapter does not know.
  static constexpr const AdapterMode* FindMode(uint16_t number) {
    for (const AdapterMode& m : kModes) {
      if (m.number == number) return &m;
    }
    return nullptr;
  }

  explicit DisplayAdapter(VesaOffer offer = VesaOffer::kAll) : offer_(offer), memory_(kMemorySize) {}

  // VESA function 0x4F02. Gives the status word: 0x004F on success.
  uint16_t VesaSetMode(uint16_t mode);
  // VESA function 0x4F05 for window A, position in 64 KB units.
  uint16_t VesaSetWindow(uint16_t position);
  // BIOS set mode (int 10h, AH = 0); modes 0x03 and 0x13.
  void BiosSetMode(uint8_t mode);

  // The window at linear address 0xA0000: 64 KB of the adapter's memory.
  uint8_t* Window() { return memory_.data() + window_position_ * kWindowSize; }

  void WritePort(uint16_t port, uint8_t value);

  uint16_t mode() const { return mode_->number; }
  PixelLayout layout() const { return mode_->layout; }
  int mode_sets() const { return mode_sets_; }
  const std::vector<uint8_t>& memory() const { return memory_; }
  // The DAC palette: 256 entries of red, green, blue, 6 bits each.
  const std::array<uint8_t, 768>& dac() const { return dac_; }

  // What the screen shows, as 320x200 pixels of 8-bit red, green, blue: the
  // 24-bit mode's bytes as they are, the 15-bit mode's 5-bit values times 8,
  // the 256-colour mode's indices through the DAC's 6-bit values times 4.
  // Text mode shows black.
  void ScanOut(uint8_t* rgb) const { ScanOut(mode_->layout, memory_.data(), dac_, rgb); }

  // How many bytes of memory, from its start, a mode of `layout` shows: 0
  // for text.
  static size_t ShownBytes(PixelLayout layout);
  // The same picture from a copy of what the screen showed: `memory`
  // holding ShownBytes(layout) bytes, and the DAC palette.
  static void ScanOut(PixelLayout layout, const uint8_t* memory, const std::array<uint8_t, 768>& dac, uint8_t* rgb);

 private:
  bool Offers(const AdapterMode& mode) const;
  void SwitchTo(const AdapterMode& mode);

  VesaOffer offer_;
  const AdapterMode* mode_ = FindMode(kTextMode);
  int mode_sets_ = 0;
  uint32_t window_position_ = 0;
  std::vector<uint8_t> memory_;
  std::array<uint8_t, 768> dac_{};
  uint16_t dac_index_ = 0;  // entry x 3 + channel
};

}  // namespace swirl
