/*
 * Hides layer values in the low two bits of a 320x200 drawing's channels and reads them back. The
 * picture is divided into 2x2 pixel quads that hold a luminance, a red offset, a blue offset and a
 * check, one 6-bit value per pixel. Places gives both directions the same mapping from quad to
 * layer index, so writer and reader must be called with the same luma_columns.
 */
#include "tools/swirl_pack/layer_embedding.h"

#include <cstddef>
#include <utility>

namespace swirl {
namespace {

constexpr int kWidth = 320, kQuadColumns = 160, kQuadRows = 100;

// A check of a block's three values, its place and the colours of its four
// pixels (their upper six bits), so that an edit of the colours that leaves
// the low bits alone still fails it.
int Check(const uint8_t* rgb, int luma, int red, int blue, int qx, int qy) {
  uint32_t h = static_cast<uint32_t>(5 * luma + 3 * red + 7 * blue + qx + 3 * qy + 17);
  for (int dy = 0; dy < 2; ++dy) {
    const uint8_t* p = rgb + (static_cast<size_t>(2 * qy + dy) * kWidth + 2 * qx) * 3;
    // Six bytes are two neighbouring pixels. Dropping the low bits makes the result the same
    // before and after values are put in.
    for (int c = 0; c < 6; ++c) h = h * 31 + (p[c] >> 2);
  }
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<int>(h & 63);
}

// Two bits go in each channel, highest in red: 45 is 101101 in binary and becomes 2, 3, 1. Get
// reverses this.
void Put(uint8_t* rgb, int x, int y, int value) {
  uint8_t* p = rgb + (static_cast<size_t>(y) * kWidth + x) * 3;
  p[0] = static_cast<uint8_t>((p[0] & ~3) | ((value >> 4) & 3));
  p[1] = static_cast<uint8_t>((p[1] & ~3) | ((value >> 2) & 3));
  p[2] = static_cast<uint8_t>((p[2] & ~3) | (value & 3));
}

int Get(const uint8_t* rgb, int x, int y) {
  const uint8_t* p = rgb + (static_cast<size_t>(y) * kWidth + x) * 3;
  return (p[0] & 3) << 4 | (p[1] & 3) << 2 | (p[2] & 3);
}

struct Places {
  int luma_columns, quads_per_cell, red, blue;
  Places(int columns) : luma_columns(columns), quads_per_cell(kQuadColumns / columns) {
    // The rows are 5/8 of the columns: 160 * 160 * 5 / 8 = 16,000.
    red = columns * columns * 5 / 8;  // 16,000 or 4,000 luminance cells
    blue = red + 1000;
  }
  // With 80 columns a cell spans 2x2 quads, so quad (5, 3) belongs to cell 1 * 80 + 2 = 82.
  int Luma(int qx, int qy) const { return (qy / quads_per_cell) * luma_columns + qx / quads_per_cell; }
  int Block(int qx, int qy) const { return (qy / 4) * 40 + qx / 4; }
};

}  // namespace

void EmbedLayerValues(const uint8_t* layers, int luma_columns, uint8_t* rgb) {
  const Places at(luma_columns);
  for (int qy = 0; qy < kQuadRows; ++qy) {
    for (int qx = 0; qx < kQuadColumns; ++qx) {
      // Values are cut to six bits. A colour offset is repeated in the 16 quads of its 8x8 block,
      // so it can survive an edit to part of it.
      const int luma = layers[at.Luma(qx, qy)] & 63;
      const int red = layers[at.red + at.Block(qx, qy)] & 63;
      const int blue = layers[at.blue + at.Block(qx, qy)] & 63;
      Put(rgb, 2 * qx, 2 * qy, luma);
      Put(rgb, 2 * qx + 1, 2 * qy, red);
      Put(rgb, 2 * qx, 2 * qy + 1, blue);
      Put(rgb, 2 * qx + 1, 2 * qy + 1, Check(rgb, luma, red, blue, qx, qy));
    }
  }
}

EmbeddedLayers ReadLayerValues(const uint8_t* rgb, int luma_columns) {
  const Places at(luma_columns);
  EmbeddedLayers out;
  out.values.assign(static_cast<size_t>(at.blue) + 1000, 0);
  out.known.assign(out.values.size(), false);
  for (int qy = 0; qy < kQuadRows; ++qy) {
    for (int qx = 0; qx < kQuadColumns; ++qx) {
      const int luma = Get(rgb, 2 * qx, 2 * qy);
      const int red = Get(rgb, 2 * qx + 1, 2 * qy);
      const int blue = Get(rgb, 2 * qx, 2 * qy + 1);
      // A failed check discards all three values, as it cannot tell which was changed.
      if (Get(rgb, 2 * qx + 1, 2 * qy + 1) != Check(rgb, luma, red, blue, qx, qy)) continue;
      for (const auto& [index, value] : {std::pair{at.Luma(qx, qy), luma}, std::pair{at.red + at.Block(qx, qy), red},
                                         std::pair{at.blue + at.Block(qx, qy), blue}}) {
        // The first intact copy wins. Places without one keep 0 and stay marked unknown.
        if (!out.known[index]) {
          out.values[index] = static_cast<uint8_t>(value);
          out.known[index] = true;
        }
      }
    }
  }
  return out;
}

}  // namespace swirl
