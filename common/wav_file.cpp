#include "common/wav_file.h"

#include <bit>
#include <cerrno>
#include <cstdio>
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
  const uint64_t data_bytes = frames * 4;
  std::memcpy(header, "RIFF", 4);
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

bool WriteWavStereo16(const std::string& path, const int16_t* samples, size_t frames, int rate, std::string* error) {
  const uint64_t data_bytes = static_cast<uint64_t>(frames) * 4;
  if (data_bytes > 0xFFFFFFFFull - 36) {
    if (error) *error = "the sound is too long for a WAV file";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    if (error) *error = "cannot create \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  uint8_t header[kWavHeaderBytes];
  MakeWavHeader(header, frames, rate);
  bool ok = std::fwrite(header, 1, sizeof(header), f) == sizeof(header);
  // Samples little-endian, whatever the host's byte order: a little-endian
  // host writes its own, in one go.
  const size_t n = frames * 2;
  if constexpr (std::endian::native == std::endian::little) {
    ok = ok && std::fwrite(samples, 2, n, f) == n;
  } else {
    uint8_t buffer[65536];
    size_t at = 0;
    while (ok && at < n) {
      size_t chunk = 0;
      for (; chunk < sizeof(buffer) / 2 && at < n; ++chunk, ++at) {
        Put16(buffer + 2 * chunk, static_cast<uint16_t>(samples[at]));
      }
      ok = std::fwrite(buffer, 2, chunk, f) == chunk;
    }
  }
  ok = (std::fclose(f) == 0) && ok;
  if (!ok && error) *error = "cannot write \"" + path + "\"";
  return ok;
}

}  // namespace swirl
