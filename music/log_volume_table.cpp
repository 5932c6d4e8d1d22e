#include "music/log_volume_table.h"

namespace swirl {

void BuildLogVolumeTable(PlayerState& state) {
  state.LogVolumeTable[0] = 0;
  for (uint32_t i = 1; i < 256; ++i) {
    uint32_t bits = 0;  // bit length of i
    for (uint32_t v = i; v != 0; v >>= 1) ++bits;
    // A 4-bit exponent above a 12-bit mantissa: the gain doubles per exponent
    // step and is linear in the mantissa within each step.
    state.LogVolumeTable[i] = static_cast<uint16_t>(
        ((6 + bits) << 12) | ((i << (13 - bits)) & 0xFFF));
  }
  state.LogVolumeTable[256] = 0xEFFF;
}

}  // namespace swirl
