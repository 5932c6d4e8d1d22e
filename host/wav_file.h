#pragma once
// WAV files of 16-bit stereo PCM.
#include <cstdint>
#include <string>

namespace swirl {

// Writes `frames` stereo frames (interleaved left, right) at `rate` as a
// 16-bit PCM WAV file. Gives false with `error` set when it cannot.
bool WriteWavStereo16(const std::string& path, const int16_t* samples, size_t frames, int rate, std::string* error);

}  // namespace swirl
