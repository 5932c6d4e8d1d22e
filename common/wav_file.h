#pragma once
// WAV files of 16-bit stereo PCM.
#include <cstddef>
#include <cstdint>
#include <string>

namespace swirl {

inline constexpr size_t kWavHeaderBytes = 44;

// Writes `frames` stereo frames (interleaved left, right) at `rate` as a
// 16-bit PCM WAV file. Gives false with `error` set when it cannot.
bool WriteWavStereo16(const std::string& path, const int16_t* samples, size_t frames, int rate, std::string* error);

// The 44-byte header of such a file holding `frames` frames at `rate`.
void MakeWavHeader(uint8_t header[kWavHeaderBytes], uint64_t frames, int rate);

}  // namespace swirl
