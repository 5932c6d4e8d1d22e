// The plain forms of the upscalers: the rules written out sample by sample.
#include <cstddef>

#include "gfx/interpolation_rule.h"
#include "gfx/plane.h"
#include "gfx/upscalers.h"

namespace swirl {
namespace {

// Widens `rows` rows of `columns` values (already scaled) into 320-byte rows
// with groups of n = 1 << shift samples; the last group repeats its value.
void WidenRows(const int* values, int columns, int rows, int shift, uint8_t* widened) {
  // The groups fill a row exactly only when columns times n is 320, as with 80 x 4 and 40 x 8; a
  // larger product would run into the next row.
  const int n = 1 << shift;
  for (int y = 0; y < rows; ++y) {
    const int* row = values + y * columns;
    uint8_t* out = widened + y * kPlaneWidth;
    for (int x = 0; x < columns; ++x) {
      const int a = row[x];
      for (int j = 0; j < n; ++j) {
        // The column test guards the read of row[x + 1], which in the last column would be the
        // next row's first value, or past the array on the last row.
        const int sample = x + 1 < columns ? InterpolateSample(a, row[x + 1], shift, j) : a;
        out[x * n + j] = static_cast<uint8_t>(sample & 255);
      }
    }
  }
}

// Spreads `rows` widened rows down over groups of n = 1 << shift rows; the
// last widened row is repeated.
void SpreadRows(const uint8_t* widened, int rows, int shift, uint8_t* plane) {
  const int n = 1 << shift;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < kPlaneWidth; ++x) {
      const int a = widened[y * kPlaneWidth + x];
      // The last row has none below it, so b = a keeps the read inside `widened`.
      const int b = y + 1 < rows ? widened[(y + 1) * kPlaneWidth + x] : a;
      for (int j = 0; j < n; ++j) {
        plane[(y * n + j) * kPlaneWidth + x] =
            static_cast<uint8_t>(InterpolateSample(a, b, shift, j) & 255);
      }
    }
  }
}

}  // namespace

void UpscaleGrid80Plain(const uint8_t* grid, uint8_t* plane) {
  int values[kGrid80Bytes];
  // Reduced here, before any difference is taken: neighbours 63 and 70 become 252 and 24, so the
  // samples between them fall instead of rising towards 280.
  for (size_t i = 0; i < kGrid80Bytes; ++i) values[i] = (4 * grid[i]) & 255;
  uint8_t widened[kPlaneWidth * kGrid80Height];
  WidenRows(values, kGrid80Width, kGrid80Height, 2, widened);
  SpreadRows(widened, kGrid80Height, 2, plane);
}

void UpscaleGrid40Plain(const uint8_t* grid, uint8_t* plane) {
  int values[kGrid40Bytes];
  // Left unreduced, so 63 and 70 give 252 and 280 and the widening rises by 28; samples wrap only
  // when stored, and the spreading then sees 24 for 280.
  for (size_t i = 0; i < kGrid40Bytes; ++i) values[i] = 4 * grid[i];
  uint8_t widened[kPlaneWidth * kGrid40Height];
  WidenRows(values, kGrid40Width, kGrid40Height, 3, widened);
  SpreadRows(widened, kGrid40Height, 3, plane);
}

void UpscaleHalfPlanePlain(const uint8_t* picture, uint8_t* widen_scratch, uint8_t* plane) {
  for (int y = 0; y < kHalfHeight; ++y) {
    const uint8_t* src = picture + y * kHalfWidth;
    uint8_t* out = widen_scratch + y * kPlaneWidth;
    for (int x = 0; x < kHalfWidth; ++x) {
      const uint8_t s = static_cast<uint8_t>(4 * src[x]);
      out[2 * x] = s;
      if (x + 1 < kHalfWidth) {
        const uint8_t next = static_cast<uint8_t>(4 * src[x + 1]);
        // The inner cast drops the carry before the halving: 200 and 100 sum to 300, wrap to 44
        // and give 22, not 150.
        out[2 * x + 1] = static_cast<uint8_t>(static_cast<uint8_t>(s + next) >> 1);
      } else {
        out[2 * x + 1] = s;
      }
    }
  }
  // A second pass, because a bottom row averages its widened row with the one below, which must be
  // filled in by then.
  for (int y = 0; y < kHalfHeight; ++y) {
    const uint8_t* w = widen_scratch + y * kPlaneWidth;
    uint8_t* top = plane + 2 * y * kPlaneWidth;
    uint8_t* bottom = top + kPlaneWidth;
    for (int x = 0; x < kPlaneWidth; ++x) {
      top[x] = w[x];
      if (y + 1 < kHalfHeight) {
        bottom[x] = static_cast<uint8_t>(static_cast<uint8_t>(w[x] + w[x + kPlaneWidth]) >> 1);
      } else {
        bottom[x] = w[x];
      }
    }
  }
}

}  // namespace swirl
