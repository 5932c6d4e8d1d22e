#pragma once
// Sizes of the screen-shaped buffers the layer pipeline works on.
#include <cstddef>

namespace swirl {

inline constexpr int kPlaneWidth = 320;
inline constexpr int kPlaneHeight = 200;
inline constexpr size_t kPlaneBytes = 64000;        // one byte per pixel
inline constexpr size_t kFrameBufferBytes = 192000;  // blue, green, red per pixel

inline constexpr int kHalfWidth = 160;
inline constexpr int kHalfHeight = 100;
inline constexpr size_t kHalfPictureBytes = 16000;

inline constexpr int kGrid80Width = 80;
inline constexpr int kGrid80Height = 50;
inline constexpr size_t kGrid80Bytes = 4000;
inline constexpr int kGrid40Width = 40;
inline constexpr int kGrid40Height = 25;
inline constexpr size_t kGrid40Bytes = 1000;

}  // namespace swirl
