// The synthetic content: smooth gradients, a few shapes, slowly moving
// plasma, all computed from the entry number, so it is the same on every run.
// Pictures are quantised to the most levels (16, 8, 4, 2) whose stream fits
// the slot; the plasma loops are long and left to the rate control.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/resource_encoders/grid_animation_encoder.h"
#include "tools/resource_encoders/picture_encoder.h"
#include "tools/swirl_pack/content_source.h"

namespace swirl {
namespace {


constexpr double kPi = 3.14159265358979323846;

// Quantises an intensity 0..1 to `levels` levels spread over 0..top.
uint8_t Quantise(double v, int levels, int top) {
  v = std::clamp(v, 0.0, 1.0);
  const int level = static_cast<int>(std::lround(v * (levels - 1)));
  return static_cast<uint8_t>(level * top / (levels - 1));
}

double Smooth(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Brightness of one of a few shapes at (x, y) in -1..1 coordinates, turned
// by `angle`: a lit disc, a ring, a star, a diamond, a cross.
double Shape(int kind, double x, double y, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double u = c * x - s * y, v = s * x + c * y;
  const double r = std::sqrt(u * u + v * v);
  switch (kind % 5) {
    case 0: {  // a lit sphere with a highlight up left
      const double inside = 1 - Smooth(0.58, 0.62, r);
      const double light = 0.35 + 0.65 * (1 - std::hypot(u + 0.25, v + 0.25) / 0.9);
      return inside * std::clamp(light, 0.0, 1.0);
    }
    case 1: {  // a ring with a soft glow
      const double d = std::fabs(r - 0.55);
      return std::max(1 - Smooth(0.0, 0.08, d), 0.4 * (1 - Smooth(0.0, 0.3, d)));
    }
    case 2: {  // a five-pointed star
      const double a = std::atan2(v, u);
      const double edge = 0.35 + 0.3 * std::pow(std::fabs(std::cos(2.5 * a)), 3);
      return (1 - Smooth(edge - 0.03, edge + 0.03, r)) * (1 - 0.5 * r);
    }
    case 3: {  // a faceted diamond
      const double d = std::fabs(u) + std::fabs(v);
      return (1 - Smooth(0.6, 0.64, d)) * (u > 0 ? 0.9 : 0.55) * (v > 0 ? 1.0 : 0.75);
    }
    default: {  // a cross of two bars
      const double bar = std::min(std::max(std::fabs(u) - 0.6, std::fabs(v) - 0.12),
                                  std::max(std::fabs(v) - 0.6, std::fabs(u) - 0.12));
      return 1 - Smooth(-0.02, 0.02, bar);
    }
  }
}

std::vector<uint8_t> MakeHalfPicture(int entry, int levels) {
  std::vector<uint8_t> out(16000);
  // The nine-picture loop (entries 2..10) turns one object; the six overlay
  // pictures (36..41) move a small spark around; the rest are emblems.
  const bool turning = entry >= 2 && entry <= 10;
  const bool overlay = entry >= 36 && entry <= 41;
  const int kind = turning ? 3 : overlay ? 1 : entry;
  const double angle = turning ? (entry - 2) * 2 * kPi / 9 / 4 : entry * 0.3;
  const double scale = overlay ? 0.25 : 1.0;
  const double centre_x = overlay ? 0.7 * std::cos((entry - 36) * kPi / 3) : 0.0;
  const double centre_y = overlay ? 0.7 * std::sin((entry - 36) * kPi / 3) : 0.0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 160; ++x) {
      // Square pixels: the picture is 1.6 times wider than high.
      const double px = ((x - 80) / 50.0 - centre_x * 1.6) / scale;
      const double py = ((y - 50) / 50.0 - centre_y) / scale;
      out[y * 160 + x] = Quantise(Shape(kind, px, py, angle), levels, 15);
    }
  }
  return out;
}

std::vector<uint8_t> MakeColourPicture(int entry, int levels) {
  std::vector<uint8_t> out(18000);
  // A sky graded to the horizon, a floor, and a lit shape standing on it.
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 160; ++x) {
      double v = y < 62 ? 0.25 + 0.5 * (y / 62.0) : 0.45 - 0.3 * ((y - 62) / 38.0);
      const double shape = Shape(entry, (x - 80) / 40.0, (y - 42) / 40.0, entry * 0.5);
      v = std::max(v, shape);
      out[y * 160 + x] = Quantise(v, levels, 15);
    }
  }
  // Colour grids: warm at the top left, cool at the bottom right, 8 neutral.
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 40; ++x) {
      const double t = (x / 39.0 + y / 24.0) / 2;
      const double wobble = std::sin(x * 0.3 + entry) * 0.5;
      out[16000 + y * 40 + x] = static_cast<uint8_t>(std::lround(8 + 3 * (1 - 2 * t) + wobble));
      out[17000 + y * 40 + x] = static_cast<uint8_t>(std::lround(8 - 3 * (1 - 2 * t) - wobble));
    }
  }
  return out;
}

std::vector<uint8_t> MakeFullPicture(int entry, int detail) {
  std::vector<uint8_t> out(64000, 0);
  const uint8_t bright = 28, dim = 16;
  // One-pixel line art: a frame, `detail` / 2 concentric circles and a few
  // spokes. Every row that crosses a line costs a few operations, so less
  // detail is what makes a picture fit a small slot.
  const int rings = std::max(1, detail / 2);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const double dx = x - 160.0, dy = y - 100.0;
      const double r = std::sqrt(dx * dx + dy * dy);
      uint8_t v = 0;
      for (int k = 1; k <= rings; ++k) {
        const double radius = 88.0 * k / rings - 4 * (entry % 3);
        if (std::fabs(r - radius) < 0.5) v = dim;
      }
      const double a = std::atan2(dy, dx) + entry * 0.2;
      const double spoke = std::fabs(std::remainder(a, kPi / 3)) * r;
      if (spoke < 0.5 && r > 20 && r < 88) v = dim;
      if (x == 8 || x == 311 || y == 8 || y == 191) v = bright;
      out[y * 320 + x] = v;
    }
  }
  return out;
}

std::vector<uint8_t> MakeIndexedImage(int entry) {
  std::vector<uint8_t> out(10 + 768 + 64000);
  const uint8_t header[10] = {'R', 'I', 'X', '3', 0x40, 0x01, 0xC8, 0x00, 0xAF, 0x00};
  std::memcpy(out.data(), header, 10);
  // A palette that runs from deep blue through orange to pale yellow.
  for (int i = 0; i < 256; ++i) {
    const double t = i / 255.0;
    out[10 + 3 * i] = static_cast<uint8_t>(std::lround(63 * std::pow(t, 0.7)));
    out[10 + 3 * i + 1] = static_cast<uint8_t>(std::lround(63 * t * t));
    out[10 + 3 * i + 2] = static_cast<uint8_t>(std::lround(63 * (0.5 - 0.5 * std::cos(t * kPi * (entry == 46 ? 1 : 3)))));
  }
  // An integer landscape of interference rings.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int dx = x - 160, dy = y - (entry == 46 ? 140 : 60);
      const int ex = x - 60, ey = y - 40;
      const int v = ((dx * dx + dy * dy) / 64 + (ex * ex + ey * ey) / 96 + y) & 255;
      out[778 + y * 320 + x] = static_cast<uint8_t>(v);
    }
  }
  return out;
}

std::vector<uint8_t> MakeColourMap() {
  std::vector<uint8_t> out(10 + 768 + 32768, 0);
  const uint8_t header[10] = {'R', 'I', 'X', '3', 32, 0, 0x00, 0x04, 0xAF, 0x00};
  std::memcpy(out.data(), header, 10);
  // Palette: a 6 x 6 x 6 colour cube; the table picks the nearest cube colour
  // for each key of 5 bits per channel.
  for (int i = 0; i < 216; ++i) {
    out[10 + 3 * i] = static_cast<uint8_t>((i / 36) * 63 / 5);
    out[10 + 3 * i + 1] = static_cast<uint8_t>((i / 6 % 6) * 63 / 5);
    out[10 + 3 * i + 2] = static_cast<uint8_t>((i % 6) * 63 / 5);
  }
  for (int key = 0; key < 32768; ++key) {
    const int r = (key >> 10) & 31, g = (key >> 5) & 31, b = key & 31;
    auto level = [](int c) { return (c * 2 * 5 + 31) / 63; };
    out[778 + key] = static_cast<uint8_t>(level(r) * 36 + level(g) * 6 + level(b));
  }
  return out;
}

std::vector<std::array<uint8_t, 6000>> MakePlasmaFrames(int entry, int steps, int luma_amplitude) {
  std::vector<std::array<uint8_t, 6000>> frames;
  frames.reserve(steps);
  GridSetBytes current{};
  const double seed = entry * 0.7;
  for (int s = 0; s < steps; ++s) {
    const double t = 2 * kPi * s / steps;  // one full turn per loop
    GridSetBytes target;
    for (int y = 0; y < 50; ++y) {
      for (int x = 0; x < 80; ++x) {
        const double v = std::sin(x * 0.11 + t + seed) + std::sin(y * 0.17 - t + 2 * seed) +
                         std::sin((x + y) * 0.07 + seed + std::sin(t) * 1.5);
        target[y * 80 + x] = static_cast<uint8_t>(std::lround(6 + luma_amplitude * v / 3));
      }
    }
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 40; ++x) {
        const double u = std::sin(x * 0.2 + t + seed) * std::cos(y * 0.25 - t);
        target[4000 + y * 40 + x] = static_cast<uint8_t>(std::lround(8 + 3 * u));
        target[5000 + y * 40 + x] = static_cast<uint8_t>(std::lround(8 - 3 * u));
      }
    }
    current = LimitStep(current, target);
    frames.push_back(current);
  }
  return frames;
}

std::vector<uint8_t> FittingPicture(int entry, ResourceKind kind, std::string& name) {
  for (int levels : {16, 8, 4, 2}) {
    std::vector<uint8_t> pixels = kind == ResourceKind::kHalfPicture     ? MakeHalfPicture(entry, levels)
                                  : kind == ResourceKind::kColourPicture ? MakeColourPicture(entry, levels)
                                                                         : MakeFullPicture(entry, levels);
    if (EncodePicture(pixels.data(), pixels.size()).size() <= ResourceSlotSize(entry) || levels == 2) {
      name = (kind == ResourceKind::kFullPicture ? "line art, detail " : "shape, ") + std::to_string(levels) +
             (kind == ResourceKind::kFullPicture ? "" : " levels");
      return pixels;
    }
  }
  return {};
}

}  // namespace

std::vector<content::EntryContent> MakeSyntheticContent() {
  std::vector<content::EntryContent> entries(kResourceCount);
  for (int n = 0; n < kResourceCount; ++n) {
    content::EntryContent& e = entries[n];
    e.kind = kResourceLayout[n].kind;
    switch (e.kind) {
      case ResourceKind::kGridAnimation:
        e.grid.frames = MakePlasmaFrames(n, 240, 5);
        e.name = "plasma, 240 keyframes";
        break;
      case ResourceKind::kHalfPicture:
      case ResourceKind::kColourPicture:
      case ResourceKind::kFullPicture: e.pixels = FittingPicture(n, e.kind, e.name); break;
      case ResourceKind::kIndexedImage: e.image = MakeIndexedImage(n); e.name = "interference rings"; break;
      case ResourceKind::kColourMap: e.image = MakeColourMap(); e.name = "6x6x6 colour cube"; break;
      case ResourceKind::kUnused: e.name = "shares entry 0"; break;
    }
  }
  return entries;
}

}  // namespace swirl
