#include "platform/gf1_volume.h"

namespace swirl::synth {

void VolumeRamp::WriteControl(uint8_t value) {
  // Bit 7 reports a ramp interrupt, which this card never raises.
  control = static_cast<uint8_t>(value & kRampWritable);
  if (control & kRampStop) control |= kRampStopped;
  if (running()) countdown = RampInterval(rate);
}

int64_t VolumeRamp::MostFramesToRun() const {
  const int32_t step = RampIncrement(rate);
  if (step == 0) return -1;
  const int32_t limit = VolumeOfRampLimit((control & kRampDownward) ? start : end);
  const int32_t distance = volume > limit ? volume - limit : limit - volume;
  // It stops at the update that reaches the limit (the first one, when the
  // volume is there or past it already); the first update comes after the
  // countdown, each further one an interval later.
  const int64_t updates = distance / step + 1;
  return countdown + (updates - 1) * RampInterval(rate);
}

}  // namespace swirl::synth
