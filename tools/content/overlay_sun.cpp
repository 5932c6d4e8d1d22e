#include "tools/content/overlay_sun.h"

#include "tools/content/shapes.h"

namespace swirl::content {

std::vector<uint8_t> MakeOverlayFrame(int frame) {
  // Six rays, so a sixth of a turn brings the sun back to where it began:
  // the six frames turn it by that much, one frame per tick.
  const int phase = frame % kOverlayFrames;
  const double turn = phase * (kTau / 6) / kOverlayFrames;
  const P2 centre{0.98, -0.6};
  // The faint glow over the whole picture is in the first frame of the six
  // only, so that it lifts a pixel by a third of a level per frame on
  // average. Added frame after frame at the end, it whitens the darkest
  // pixel in about four seconds instead of one. Any spatial split of it
  // (columns, dots) shows as a crawling pattern; this shows as a faint
  // flicker in the darkest parts of the overlaid scenes only.
  std::vector<uint8_t> out = DrawPicture(160, 100, 16, 15, 1, [&](P2 p) {
    const P2 q = p - centre;
    const double r = Length(q);
    const double angle = std::atan2(q.y, q.x) + turn;
    // A soft core and halo, no hard edge.
    const double core = SmoothStep(0.2, 0.03, r);
    // Long rays and short ones between them, narrowing outwards.
    const double ray = std::pow(std::fabs(std::cos(3 * angle)), 30 * (1 + r * 4));
    const double between = std::pow(std::fabs(std::sin(3 * angle)), 50 * (1 + r * 4));
    const double rays = std::max(ray * SmoothStep(0.85, 0.12, r), 0.7 * between * SmoothStep(0.48, 0.12, r));
    const double halo = 0.75 * std::exp(-r * r * 22) + 0.12 * std::exp(-r * 3.5);
    return std::max({core, rays, halo});
  });
  if (phase == 0) {
    for (uint8_t& v : out) v = std::max<uint8_t>(v, 1);
  }
  return out;
}

}  // namespace swirl::content
