#include "tools/resource_encoders/grid_animation_encoder.h"

namespace swirl {

std::optional<std::vector<uint8_t>> EncodeGridDelta(const GridSetBytes& from, const GridSetBytes& to) {
  // The stream holds from - to, which the player subtracts.
  GridSetBytes delta;
  for (size_t i = 0; i < kGridSetBytes; ++i) {
    delta[i] = static_cast<uint8_t>(from[i] - to[i]);
    if (delta[i] > 15 && delta[i] < 240) return std::nullopt;
  }
  std::vector<uint8_t> stream;
  size_t i = 0;
  while (i < kGridSetBytes) {
    const uint8_t v = delta[i];
    const size_t cap = v <= 1 ? 32 : 4;
    size_t n = 1;
    while (n < cap && i + n < kGridSetBytes && delta[i + n] == v) ++n;
    if (v <= 1) {
      stream.push_back(static_cast<uint8_t>(0xC0 | v << 5 | (n - 1)));
    } else if (v <= 15) {
      stream.push_back(static_cast<uint8_t>(v << 2 | (n - 1)));
    } else {
      stream.push_back(static_cast<uint8_t>(0x40 | (v - 240) << 2 | (n - 1)));
    }
    i += n;
  }
  return stream;
}

GridSetBytes LimitStep(const GridSetBytes& from, const GridSetBytes& target) {
  GridSetBytes out;
  for (size_t i = 0; i < kGridSetBytes; ++i) {
    int change = static_cast<int8_t>(static_cast<uint8_t>(target[i] - from[i]));
    if (change > kMaxStepRise) change = kMaxStepRise;
    if (change < kMaxStepFall) change = kMaxStepFall;
    out[i] = static_cast<uint8_t>(from[i] + change);
  }
  return out;
}

std::optional<std::vector<uint8_t>> EncodeGridAnimation(const std::vector<GridSetBytes>& frames) {
  if (frames.empty()) return std::nullopt;
  const size_t steps = frames.size();
  std::vector<uint8_t> record(4 + 4 * steps, 0);
  auto put = [&](size_t at, uint32_t v) {
    for (int b = 0; b < 4; ++b) record[at + b] = static_cast<uint8_t>(v >> (8 * b));
  };
  put(0, static_cast<uint32_t>(steps));
  GridSetBytes previous{};
  for (size_t s = 0; s < steps; ++s) {
    const auto stream = EncodeGridDelta(previous, frames[s]);
    if (!stream) return std::nullopt;
    put(4 + 4 * s, static_cast<uint32_t>(record.size()));
    record.insert(record.end(), stream->begin(), stream->end());
    previous = frames[s];
  }
  return record;
}

}  // namespace swirl
