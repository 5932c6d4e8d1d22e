#pragma once
// The mix, laid over the arranged sheet: each channel's level and width in
// the stereo field, and each section's level, so that the quiet passages
// rest and the full ones fill the card's range.
#include "tools/compose_tune/score.h"

namespace swirl::compose {

// A channel's share of the mix: its notes' volumes are multiplied by `gain`
// (and held to 64), its pan positions moved away from the centre by
// `width` (1: as written).
struct ChannelMix {
  double gain;
  double width;
};
ChannelMix MixOf(uint32_t channel);

// The level of the section that run `run` (1..39) begins, as a factor on
// every volume in it. The last run's fade is left as written.
double SectionLevel(int run);

// Rewrites every volume and pan the sheet sets: the volume column's set
// volume, the set-volume and set-pan effects.
void MixSheet(Score& sheet);

}  // namespace swirl::compose
