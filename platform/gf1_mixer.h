#pragma once
// Turning one voice into host frames.
//
// The card updates volume ramps once per card output frame; `ticks[f]` says
// how many card frames begin at host frame f, and they are applied before
// that frame is sounded. A voice sounds its value at its position, scaled by
// its volume's gain and its pan position's two gains, then moves by its step.
// Each voice's contribution is rounded to the nearest whole 16-bit unit and
// added to the interleaved stereo buffer.
//
// MixVoice is the fast form: it runs the stretches where no loop rule, ramp
// step or memory edge can apply in a tight loop. MixVoicePlain goes frame by
// frame; both give the same bytes and the same voice state.
#include <cstdint>

#include "platform/gf1_voice.h"

namespace swirl::gf1 {

// The gains of a voice for each side: volume gain x pan gain, with 24
// fraction bits.
struct SideGains {
  int64_t left;
  int64_t right;
};
SideGains GainsOf(uint16_t volume, uint8_t pan);

// A sample value scaled by a side gain, rounded to the nearest whole unit.
inline int32_t Scaled(int32_t value, int64_t gain) {
  return static_cast<int32_t>((value * gain + (int64_t{1} << 23)) >> 24);
}

void MixVoice(Voice& voice, const uint8_t* memory, const uint8_t* ticks, int frames, int32_t* stereo);
void MixVoicePlain(Voice& voice, const uint8_t* memory, const uint8_t* ticks, int frames, int32_t* stereo);

}  // namespace swirl::gf1
