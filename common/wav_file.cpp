/*
 * Builds the header byte by byte, low byte first, so it comes out the same on a host of either
 * byte order.
 */
#include "common/wav_file.h"

#include <cstring>

namespace swirl {

namespace {

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

void MakeWavHeader(uint8_t header[kWavHeaderBytes], uint64_t frames, int rate) {
  // Two 16-bit samples make a frame of 4 bytes.
  const uint64_t data_bytes = frames * 4;
  std::memcpy(header, "RIFF", 4);
  // Counts the bytes after this field: 36 of header, then the sound, so 10 frames give 76.
  Put32(header + 4, static_cast<uint32_t>(36 + data_bytes));
  std::memcpy(header + 8, "WAVEfmt ", 8);
  Put32(header + 16, 16);
  Put16(header + 20, 1);  // PCM
  Put16(header + 22, 2);  // stereo
  Put32(header + 24, static_cast<uint32_t>(rate));
  Put32(header + 28, static_cast<uint32_t>(rate) * 4);
  Put16(header + 32, 4);
  Put16(header + 34, 16);
  std::memcpy(header + 36, "data", 4);
  Put32(header + 40, static_cast<uint32_t>(data_bytes));
}

}  // namespace swirl
