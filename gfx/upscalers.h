#pragma once
// The upscalers: coarse layers to full 320x200 Planes, values times 4.
//
// Each works in two passes: every source row is widened to 320 bytes, then
// every widened row is spread down over 2, 4 or 8 destination rows. All
// results are reduced modulo 256; nothing is clamped.
#include <cstdint>

namespace swirl {

// An 80x50 grid to a Plane, 4x each way. Values are reduced to 8 bits before
// the differences are taken, so a grid value of 64 shows as 0.
void UpscaleGrid80(const uint8_t* grid, uint8_t* plane);

// A 40x25 grid to a Plane, 8x each way. The widening takes its differences
// from the full values (4 x grid, up to 1,020) and reduces afterwards.
void UpscaleGrid40(const uint8_t* grid, uint8_t* plane);

// A 160x100 picture to a Plane, 2x each way, through `widen_scratch`
// (320 x 100 bytes are written). Inserted samples are 8-bit sums halved.
void UpscaleHalfPlane(const uint8_t* picture, uint8_t* widen_scratch, uint8_t* plane);

// The plain forms, kept as the reference of the fast ones above.
void UpscaleGrid80Plain(const uint8_t* grid, uint8_t* plane);
void UpscaleGrid40Plain(const uint8_t* grid, uint8_t* plane);
void UpscaleHalfPlanePlain(const uint8_t* picture, uint8_t* widen_scratch, uint8_t* plane);

}  // namespace swirl
