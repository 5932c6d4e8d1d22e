#include "tools/content/overlay_sun.h"

#include "tools/content/shapes.h"

namespace swirl::content {

namespace {

// Where the sun stands.
constexpr P2 kCentre{0.98, -0.6};
// The glow that reaches every pixel, as a mean level: one frame in six at
// level 1. Added at half strength frame after frame at the end, that lifts a
// pixel by a third of a channel level a frame, so the darkest pixel whitens
// in about 190 frames. It is the same everywhere: a glow that fell off with
// the distance would whiten the picture in rings, one for each sixth of a
// level it takes, each with a hard edge, as the burn multiplies it.
constexpr double kGlow = 1.0 / kOverlayFrames;
// The sun's own glow: its level at the centre and the distance over which it
// falls to a third.
constexpr double kSunGlow = 4.0, kGlowReach = 0.4;

// The sun's mean level 0..15 at p, turned by `turn`.
double SunLevel(P2 p, double turn) {
  const P2 q = p - kCentre;
  const double r = Length(q);
  const double angle = std::atan2(q.y, q.x) + turn;
  // A soft core and halo, no hard edge.
  const double core = SmoothStep(0.2, 0.03, r);
  // Long rays and short ones between them, narrowing outwards.
  const double ray = std::pow(std::fabs(std::cos(3 * angle)), 30 * (1 + r * 4));
  const double between = std::pow(std::fabs(std::sin(3 * angle)), 50 * (1 + r * 4));
  const double rays = std::max(ray * SmoothStep(0.85, 0.12, r), 0.7 * between * SmoothStep(0.48, 0.12, r));
  // A wide glow that falls off by the same share for every step outwards:
  // burnt in at the end, the white spreads out from the sun with an edge as
  // soft as this glow (a halo that fell off faster the farther out, as a
  // bell curve does, burns into a disc with a hard rim).
  const double glow = kSunGlow * std::exp(-r / kGlowReach);
  return std::max({15 * std::max(core, rays), glow, kGlow});
}

}  // namespace

std::vector<uint8_t> MakeOverlayFrame(int frame) {
  // Six rays, so a sixth of a turn brings the sun back to where it began:
  // the six frames turn it by that much, one frame per tick.
  const int phase = frame % kOverlayFrames;
  const double turn = phase * (kTau / 6) / kOverlayFrames;
  // A level between whole ones is shown over the six frames: a pixel takes
  // the level above in the share of the frames its fraction asks for, so its
  // six frames add up to its level rounded to a sixth. Which frames those
  // are goes by the row: the lit rows move down by one a frame, so every
  // frame carries the same light (the glow lit all over in one frame of six
  // would flash ten times a second) and the loop closes. Whole rows, because
  // the doubling of the picture averages neighbours: rows lit at different
  // frames still add up to their levels, where rings or dots lit at
  // different frames would lose a little at their corners, which the burn at
  // the end would show as a pattern.
  // Within a sixth, the rounding follows an ordered 4x4 pattern, so that
  // where the glow passes from one sixth to the next the six frames' sums
  // mix the two in a fine pattern and do not meet along a ring, which the
  // burn at the end would draw as an edge.
  static const int kOrder[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
  std::vector<uint8_t> out(160 * 100);
  const double unit = PixelSize(160);
  for (int y = 0; y < 100; ++y) {
    const int slot = WrapIndex(y - phase, kOverlayFrames);
    for (int x = 0; x < 160; ++x) {
      const double offset = (slot + (kOrder[(y % 4) * 4 + x % 4] + 0.5) / 16) / kOverlayFrames;
      const P2 p{(x + 0.5 - 80) * unit, (y + 0.5 - 50) * unit * 1.2};
      out[static_cast<size_t>(y) * 160 + x] =
          static_cast<uint8_t>(std::min(15.0, std::floor(SunLevel(p, turn) + offset)));
    }
  }
  return out;
}

}  // namespace swirl::content
