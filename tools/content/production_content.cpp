#include "tools/content/production_content.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace swirl::content {
namespace {

constexpr double kPi = 3.14159265358979323846;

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

GridKeyframes SlowPlasma(int entry, int steps) {
  GridKeyframes out;
  for (int s = 0; s < steps; ++s) {
    const double t = 2 * kPi * s / steps;
    std::array<uint8_t, 6000> g{};
    for (int y = 0; y < 50; ++y) {
      for (int x = 0; x < 80; ++x) {
        const double v = std::sin(x * 0.1 + t + entry) + std::sin(y * 0.15 - t);
        g[y * 80 + x] = static_cast<uint8_t>(std::lround(6 + 2 * v));
      }
    }
    std::fill(g.begin() + 4000, g.end(), 8);
    out.frames.push_back(g);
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

}  // namespace

std::vector<EntryContent> MakeProductionContent() {
  std::vector<EntryContent> entries(kResourceCount);
  for (int n = 0; n < kResourceCount; ++n) {
    EntryContent& e = entries[n];
    e.kind = kResourceLayout[n].kind;
    switch (e.kind) {
      case ResourceKind::kGridAnimation: e.grid = SlowPlasma(n, 64); e.name = "plasma"; break;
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
  return entries;
}

}  // namespace swirl::content
