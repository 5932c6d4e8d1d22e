// The values a channel's voice is given at the next voice update.
#include "music/pitch_curve.h"
#include "music/replay_internal.h"

namespace swirl {

void ComputeCardValues(const PlayerState& state, ChannelState& ch) {
  ch.CardVolume = state.LogVolumeTable[2 * ch.VolumeOut];
  ch.CardPan = static_cast<uint8_t>(ch.PanOut >> 4);
  uint32_t frequency;
  if (state.Header.ModuleFlags & kLinearPitch) {
    frequency = PitchCurve(ch.PeriodOut) * state.VoiceCount / 494;
  } else {
    const uint32_t period = static_cast<uint32_t>(ch.PeriodOut);
    frequency = period >= 100 ? 94929u * state.VoiceCount / period : period;
  }
  ch.CardFrequency = static_cast<uint16_t>(frequency & ~1u);
}

}  // namespace swirl
