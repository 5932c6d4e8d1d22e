#pragma once
// Turning one voice into host frames.
//
// The card updates volume ramps once per card output frame; `ticks[f]` says
// how many card frames begin at host frame f, and they are applied before
// that frame is sounded. A voice sounds its value at its position, scaled by
// its volume's gain and its pan position's gain for each side, then moves by
// its step. Its shares are added to interleaved stereo sums (formats in
// gf1_mix_kernel.h).
//
// MixVoice is the fast form: it runs the stretches where no loop rule, ramp
// step or memory edge can apply in the vector kernel, and moves a voice heard
// at zero gains without mixing it (calls of a frame or two take the plain
// form). MixVoicePlain goes frame by frame; both give the same sums and leave
// the voice in the same state.
#include <cstdint>

#include "platform/gf1_mix_kernel.h"
#include "platform/gf1_voice.h"

namespace swirl::synth {

// The side gains of a volume and pan position: volume gain (20 fraction
// bits) x pan gain (15), kept to 14 fraction bits.
SideGains GainsOf(uint16_t volume, uint8_t pan);

void MixVoice(Voice& voice, const uint8_t* memory, const uint8_t* ticks, int frames, int32_t* sums);
void MixVoicePlain(Voice& voice, const uint8_t* memory, const uint8_t* ticks, int frames, int32_t* sums);

}  // namespace swirl::synth
