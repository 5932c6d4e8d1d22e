#pragma once
// Raising a sample's rate by a whole factor with a windowed-sinc filter, so
// that the card can play it with a finer frequency step without adding
// images of its spectrum above the original band.
#include <cstdint>
#include <vector>

#include "tools/mxm_writer/mxm_writer.h"

namespace swirl::xm {

// The sample's values at `factor` times the rate: every factor-th value is
// the original one, the others are interpolated by a Kaiser-windowed sinc of
// 32 taps. The loop is followed (forward loops wrap, bidirectional loops
// mirror) so that the loop joins as it did; outside a sample without loop the
// values are 0. Values are rounded and kept within the sample's range
// (-128..127 for 8-bit, -32768..32767 for 16-bit). The loop points scale by
// the factor.
void ResampleUp(mxm::Sample& sample, uint32_t factor);

}  // namespace swirl::xm
