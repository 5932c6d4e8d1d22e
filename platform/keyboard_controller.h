#pragma once
// The keyboard controller's data port: the scan code of the latest key event.
//
// The host feeds key presses and releases as scan codes (a release is the
// press code with bit 7 set); the program reads port 0x60 whenever it likes
// and sees only the latest event.
#include <atomic>
#include <cstdint>

namespace swirl {

class KeyboardController {
 public:
  static constexpr uint16_t kDataPort = 0x60;
  static constexpr uint8_t kEscPress = 0x01;
  static constexpr uint8_t kEscRelease = 0x81;

  void KeyEvent(uint8_t scan_code) { latest_.store(scan_code, std::memory_order_release); }
  uint8_t ReadData() const { return latest_.load(std::memory_order_acquire); }

 private:
  std::atomic<uint8_t> latest_{0};
};

}  // namespace swirl
