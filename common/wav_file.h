#pragma once
// WAV files of 16-bit stereo PCM.
#include <cstddef>
#include <cstdint>
#include <string>

namespace swirl {

inline constexpr size_t kWavHeaderBytes = 44;

// The 44-byte header of such a file holding `frames` frames at `rate`.
void MakeWavHeader(uint8_t header[kWavHeaderBytes], uint64_t frames, int rate);

}  // namespace swirl
