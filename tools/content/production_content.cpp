#include "tools/content/production_content.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/content/colour_maps.h"
#include "tools/content/colour_pictures.h"
#include "tools/content/emblems.h"
#include "tools/content/grid_animations.h"
#include "tools/content/indexed_images.h"
#include "tools/content/line_art.h"
#include "tools/content/overlay_sun.h"
#include "tools/content/turning_gem.h"

namespace swirl::content {
namespace {

size_t PixelCount(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::kHalfPicture: return 16000;
    case ResourceKind::kColourPicture: return 18000;
    case ResourceKind::kFullPicture: return 64000;
    default: return 0;
  }
}

// A soft disc on black, a stand-in until the real pictures arrive.
std::vector<uint8_t> Disc(int width, int height, int top) {
  std::vector<uint8_t> out(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double r = std::hypot(x - width / 2.0, y - height / 2.0) / (height * 0.3);
      out[y * width + x] = static_cast<uint8_t>(r < 1 ? std::lround(top * (1 - r * r)) : 0);
    }
  }
  return out;
}

std::vector<uint8_t> ColoRix(int width, int height, size_t pixels) {
  std::vector<uint8_t> out(10 + 768 + pixels, 0);
  const uint8_t header[10] = {'R', 'I', 'X', '3', static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                              static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), 0xAF, 0x00};
  std::memcpy(out.data(), header, 10);
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) out[10 + 3 * i + c] = static_cast<uint8_t>(i / 4);
  }
  return out;
}

void Fill(EntryContent& e, int n) {
  switch (n) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10:
      e.pixels = MakeGemFrame(n - 2);
      e.name = "gem, frame " + std::to_string(n - 1) + " of 9";
      return;
    case 13: case 14: case 15: case 31: case 32: case 33: case 34:
      e.pixels = MakeEmblem(n);
      e.name = EmblemName(n);
      return;
    case 36: case 37: case 38: case 39: case 40: case 41:
      e.pixels = MakeOverlayFrame(n - 36);
      e.name = "overlay: turning sun, frame " + std::to_string(n - 35) + " of 6";
      return;
    case 16: case 18: case 19: case 24: case 27: case 35: case 48:
      e.pixels = MakeColourPicture(n);
      e.name = ColourPictureName(n);
      return;
    case 21: case 22: case 23: case 25: case 26:
      e.pixels = MakeLineArt(n);
      e.name = LineArtName(n);
      return;
    case 1: case 12: case 20: case 30:
      e.image = MakeColourMap(n);
      e.name = ColourMapName(n);
      return;
    case 46:
      e.image = MakeLandscapeImage();
      e.name = "256 colours: fractal landscape";
      return;
    case 47:
      e.image = MakeCourtyardImage();
      e.name = "256 colours: courtyard at noon";
      return;
    case 17:
      e.pixels = MakeTitle();
      e.name = "title";
      return;
    default: break;
  }
  switch (e.kind) {
    case ResourceKind::kGridAnimation: e.grid = MakeGridAnimation(n); e.name = GridAnimationName(n); break;
    case ResourceKind::kHalfPicture: e.pixels = Disc(160, 100, 15); e.name = "disc"; break;
    case ResourceKind::kColourPicture:
      e.pixels = Disc(160, 100, 15);
      e.pixels.resize(PixelCount(e.kind), 8);
      e.name = "disc";
      break;
    case ResourceKind::kFullPicture: e.pixels = Disc(320, 200, 31); e.name = "disc"; break;
    case ResourceKind::kIndexedImage: e.image = ColoRix(320, 200, 64000); e.name = "grey ramp"; break;
    case ResourceKind::kColourMap: e.image = ColoRix(32, 1024, 32768); e.name = "grey map"; break;
    case ResourceKind::kUnused: e.name = "shares entry 0"; break;
  }
}

}  // namespace

std::vector<EntryContent> MakeProductionContent() {
  std::vector<EntryContent> entries(kResourceCount);
  for (int n = 0; n < kResourceCount; ++n) {
    entries[n].kind = kResourceLayout[n].kind;
    Fill(entries[n], n);
  }
  return entries;
}

}  // namespace swirl::content
