#include "platform/gf1_volume.h"

namespace swirl::synth {

void VolumeRamp::WriteControl(uint8_t value) {
  // Bit 7 reports a ramp interrupt, which this card never raises.
  control = static_cast<uint8_t>(value & 0x7F);
  if (control & kRampStop) control |= kRampStopped;
  if (running()) countdown = RampInterval(rate);
}

void VolumeRamp::Tick() {
  if (!running()) return;
  if (--countdown > 0) return;
  countdown = RampInterval(rate);
  const int32_t step = RampIncrement(rate);
  if (control & kRampDownward) {
    const int32_t limit = int32_t{start} << 8;
    const int32_t next = int32_t{volume} - step;
    if (next <= limit) {
      volume = static_cast<uint16_t>(limit);
      control |= kRampStopped;
    } else {
      volume = static_cast<uint16_t>(next);
    }
  } else {
    const int32_t limit = int32_t{end} << 8;
    const int32_t next = int32_t{volume} + step;
    if (next >= limit) {
      volume = static_cast<uint16_t>(limit);
      control |= kRampStopped;
    } else {
      volume = static_cast<uint16_t>(next);
    }
  }
}

}  // namespace swirl::synth
