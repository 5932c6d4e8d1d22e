#pragma once
// The blend table: every blend between two 6-bit levels in 64 steps.
//
// Entry (a, b, k), at offset a * 4,096 + b * 64 + k, is
// a + floor((k + 1) * (b - a) / 64): entry (a, b, 63) is b, and entry
// (a, b, 0) already lies 1/64 of the way from a toward b, rounded down.
// The colour ramp of the compositor is rebuilt from it by lookups alone.
#include <cstddef>
#include <cstdint>

namespace swirl {

inline constexpr int kLerpLevels = 64;
inline constexpr size_t kLerpCubeBytes = 64 * 64 * 64;  // 262,144

inline constexpr size_t LerpCubeIndex(int a, int b, int k) {
  return static_cast<size_t>(a) * 4096 + static_cast<size_t>(b) * 64 + static_cast<size_t>(k);
}

// Fills all 262,144 bytes of `cube`, front to back (a outermost, k innermost).
// Pure: the caller owns the block.
void BuildLerpCube(uint8_t* cube);

}  // namespace swirl
