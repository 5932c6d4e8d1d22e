#pragma once
// Raising a sample's rate by a whole factor so that the card can play it with
// a finer frequency step while it sounds as it did.
#include <cstdint>
#include <vector>

#include "tools/mxm_writer/mxm_writer.h"

namespace swirl::xm {

// The sample's values at `factor` times the rate: every factor-th value is
// the unraised sample's own, the others lie on the straight line to the next value
// played (forward loops wrap, bidirectional loops mirror; after the end of a
// sample without loop the next value is 0). The card interpolates linearly
// between values, as XM players do, so the raised sample plays the very
// waveform the unraised sample would, with the images above its band kept
// as a tracker plays them; a band-limited filter would make the sound duller
// than the tracker's. Values are rounded (halves away from 0); the loop points
// scale by the factor. With `widen` an 8-bit sample is raised into 16-bit
// values (its own values times 256), so that the values between its own are
// not rounded to 8-bit steps (whose noise brightens a quiet sound).
void ResampleUp(mxm::Sample& sample, uint32_t factor, bool widen = false);

}  // namespace swirl::xm
