#include "tools/content/line_art.h"

#include <functional>

#include "tools/content/shapes.h"
#include "tools/content/stroke_font.h"
#include "core/resource_layout.h"

namespace swirl::content {
namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr uint8_t kBody = 29, kLine = 11, kCredit = 22;

// Pixel (x, y) in square units, as the pictures are drawn (y downwards).
P2 Unit(int x, int y) {
  const double unit = PixelSize(kWidth);
  return {(x + 0.5 - kWidth / 2.0) * unit, (y + 0.5 - kHeight / 2.0) * unit * 1.2};
}

// A word in bold letters, centred, `cap` square units tall, with its
// baseline at `baseline`; no wider than `most` units.
StrokeText Word(const char* text, double cap, double baseline, double most = 2.8) {
  const double stroke = 2.3, tracking = 2.0;
  cap = std::min(cap, 10 * most / StrokeText::Width(text, 10, stroke, tracking));
  return StrokeText(text, cap, stroke, 0, baseline, tracking);
}

// A line of credits or greetings in small letters, centred, with its
// baseline at `baseline`: about nine pixels tall, strokes two pixels wide.
StrokeText Credit(const char* text, double baseline) { return StrokeText(text, 0.1, 2.2, 0, baseline, 2.4); }

// The word's letters (and a line of credits, if any) over line art, with a
// gap of two pixels round the letters so that the lines stop short of them,
// all over a dim `ground` (a value at each point; none by default). The
// ground fills what a warp beneath leaves bare.
std::vector<uint8_t> Compose(const StrokeText& word, const std::function<bool(P2)>& line,
                             const StrokeText* credit = nullptr,
                             const std::function<uint8_t(P2)>& ground = nullptr) {
  std::vector<uint8_t> out(kWidth * kHeight, 0);
  const double pixel = PixelSize(kWidth);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const P2 p = Unit(x, y);
      double d = word.Distance(p.x, p.y);
      uint8_t v = ground ? ground(p) : 0;
      if (d < 0) {
        v = kBody;
      } else if (credit != nullptr && credit->Distance(p.x, p.y) < 0) {
        v = kCredit;
      } else {
        if (credit != nullptr) d = std::min(d, credit->Distance(p.x, p.y));
        if (d > 2.5 * pixel && line(p)) v = kLine;
      }
      out[y * kWidth + x] = v;
    }
  }
  return out;
}

// True within half a pixel of the segment a-b (one-pixel lines).
bool OnSegment(P2 p, P2 a, P2 b) { return SegmentDistance(p, a, b) < 0.55 * PixelSize(kWidth); }

// Entry 21: "LIGHT" under rays fanning down from above the screen.
std::vector<uint8_t> Light() {
  const StrokeText word = Word("LIGHT", 0.62, 0.42);
  const StrokeText credit = Credit("CODE BY THE SWIRL PROJECT", 0.66);
  const P2 source{0.0, -2.2};
  return Compose(word, [&](P2 p) {
    for (int k = -4; k <= 4; ++k) {
      const double angle = k * 0.15;
      const P2 end{source.x + 3.6 * std::sin(angle), source.y + 3.6 * std::cos(angle)};
      if (OnSegment(p, source, end) && p.y > -1.1) return true;
    }
    return false;
  }, &credit);
}

// Entry 22: "MOTION" between streaks that speed past on either side.
std::vector<uint8_t> Motion() {
  const StrokeText word = Word("MOTION", 0.55, 0.3, 2.9);
  const StrokeText credit = Credit("PICTURES DRAWN IN CODE", 0.55);
  return Compose(word, [&](P2 p) {
    const double pixel = PixelSize(kWidth) * 1.2;
    for (int k = 0; k < 11; ++k) {
      const double y = -0.95 + k * 0.19;
      if (std::fabs(p.y - y) > 0.55 * pixel) continue;
      // Streaks of different lengths entering from the left and the right.
      const double length = 0.4 + 0.9 * HashUnit(k, 1, 22);
      const double start = -1.6 + 0.5 * HashUnit(k, 2, 22);
      if (p.x > start && p.x < start + length) return true;
      const double end = 1.6 - 0.5 * HashUnit(k, 3, 22);
      if (p.x < end && p.x > end - length * 0.8) return true;
    }
    return false;
  }, &credit);
}

// Entry 23: "DEPTH" above a floor of lines running to the horizon, under a
// dim night sky with a few stars and a dim floor: the wobble beneath bares
// the screen's edges, and they show sky and floor, not black.
std::vector<uint8_t> Depth() {
  const StrokeText word = Word("DEPTH", 0.55, -0.05);
  const StrokeText credit = Credit("MUSIC MADE WITH COMPOSE-TUNE", 1.12);
  const P2 vanish{0.0, 0.12};
  const auto ground = [&](P2 p) -> uint8_t {
    if (p.y >= vanish.y) return 1;
    // Stars on a coarse lattice, one pixel each; the sky brightens towards
    // the horizon.
    const double cell = 0.11;
    const int sx = static_cast<int>(std::floor(p.x / cell + 100)), sy = static_cast<int>(std::floor(p.y / cell + 100));
    if (HashUnit(sx, sy, 23) > 0.6) {
      const P2 star{(sx - 100 + 0.2 + 0.6 * HashUnit(sx, sy, 24)) * cell, (sy - 100 + 0.2 + 0.6 * HashUnit(sx, sy, 25)) * cell};
      if (std::fabs(p.x - star.x) < 0.5 * PixelSize(kWidth) && std::fabs(p.y - star.y) < 0.6 * PixelSize(kWidth)) return 9;
    }
    return p.y > vanish.y - 0.35 ? 2 : 1;
  };
  return Compose(word, [&](P2 p) {
    if (p.y < vanish.y + 0.04) return false;
    const double pixel = PixelSize(kWidth) * 1.2;
    // Lines across, closer together towards the horizon.
    for (int k = 3; k < 9; ++k) {
      const double y = vanish.y + 0.9 / (9.5 - k) * 1.2;
      if (std::fabs(p.y - y) < 0.55 * pixel) return true;
    }
    // Lines from the horizon point towards the viewer.
    for (int k = -4; k <= 4; ++k) {
      if (OnSegment(p, vanish, {vanish.x + k * 0.9, 1.3})) return true;
    }
    return false;
  }, &credit, ground);
}

// Entry 25: "GRID" in a frame with marks at its corners.
std::vector<uint8_t> Grid() {
  const StrokeText word = Word("GRID", 0.7, 0.35);
  const StrokeText credit = Credit("GREETINGS TO ALL MAKERS", 0.66);
  return Compose(word, [&](P2 p) {
    const double px = PixelSize(kWidth), py = px * 1.2;
    const double fx = 1.42, fy = 1.0;
    // The frame.
    if ((std::fabs(std::fabs(p.x) - fx) < 0.55 * px && std::fabs(p.y) < fy) ||
        (std::fabs(std::fabs(p.y) - fy) < 0.55 * py && std::fabs(p.x) < fx)) {
      return true;
    }
    // A second frame inside, broken where the word is.
    const double ix = 1.3, iy = 0.88;
    if ((std::fabs(std::fabs(p.y) - iy) < 0.55 * py && std::fabs(p.x) < ix) ||
        (std::fabs(std::fabs(p.x) - ix) < 0.55 * px && std::fabs(p.y) < iy)) {
      return true;
    }
    // Ticks along the frames, a grid's scale.
    for (int k = -6; k <= 6; ++k) {
      const double x = k * 0.2;
      if (std::fabs(p.x - x) < 0.55 * px && std::fabs(std::fabs(p.y) - (fy + iy) / 2) < 0.06) return true;
    }
    for (int k = -4; k <= 4; ++k) {
      const double y = k * 0.2;
      if (std::fabs(p.y - y) < 0.55 * py && std::fabs(std::fabs(p.x) - (fx + ix) / 2) < 0.06) return true;
    }
    return false;
  }, &credit, [](P2 p) -> uint8_t {
    // A dim ruled sheet under it all, for the edges the wobble bares
    // (lines across only: a squared sheet would not fit the slot).
    const double py = PixelSize(kWidth) * 1.2;
    const double gy = std::fabs(p.y / 0.1 - std::round(p.y / 0.1)) * 0.1;
    return gy < 0.55 * py ? 3 : 1;
  });
}

// Entry 26: "GLOW" inside rings of a halo.
std::vector<uint8_t> Glow() {
  const StrokeText word = Word("GLOW", 0.62, 0.31);
  const StrokeText credit = Credit("AND TO EVERYONE WATCHING", 0.58);
  return Compose(word, [&](P2 p) {
    const double pixel = PixelSize(kWidth);
    const double r = std::hypot(p.x, p.y * 1.35);
    // Rings two pixels wide, so that the swirl does not break them into dashes.
    for (double radius : {1.22, 1.38, 1.52}) {
      if (std::fabs(r - radius) < 1.05 * pixel) return true;
    }
    // Short rays beyond the rings.
    const double angle = std::atan2(p.y * 1.35, p.x);
    const double sector = kTau / 24;
    const double local = angle - std::round(angle / sector) * sector;
    return r > 1.66 && r < 1.9 && std::fabs(local) * r < 0.55 * pixel;
  }, &credit, [](P2) -> uint8_t { return 1; });  // a dim ground for the edges the wobble bares
}

}  // namespace

std::vector<uint8_t> MakeLineArt(int entry) {
  switch (entry) {
    case entry::kLightWord: return Light();
    case entry::kMotionWord: return Motion();
    case entry::kDepthWord: return Depth();
    case entry::kGridWord: return Grid();
    case entry::kGlowWord: return Glow();
    default: return std::vector<uint8_t>(kWidth * kHeight, 0);
  }
}

std::string LineArtName(int entry) {
  switch (entry) {
    case entry::kLightWord: return "full: LIGHT under rays";
    case entry::kMotionWord: return "full: MOTION between streaks";
    case entry::kDepthWord: return "full: DEPTH over a floor";
    case entry::kGridWord: return "full: GRID in a frame";
    case entry::kGlowWord: return "full: GLOW in a halo";
    default: return "";
  }
}

}  // namespace swirl::content
