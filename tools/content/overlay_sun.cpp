#include "tools/content/overlay_sun.h"

#include "tools/content/shapes.h"

namespace swirl::content {

std::vector<uint8_t> MakeOverlayFrame(int frame) {
  // Six rays, so a sixth of a turn brings the sun back to where it began:
  // the six frames turn it by that much, one frame per tick.
  const double turn = (frame % kOverlayFrames) * (kTau / 6) / kOverlayFrames;
  const P2 centre{1.0, -0.62};
  return DrawPicture(160, 100, 16, 15, 1, [&](P2 p) {
    const P2 q = p - centre;
    const double r = Length(q);
    const double angle = std::atan2(q.y, q.x) + turn;
    if (r < 0.11) return 1.0;
    // Long rays and short ones between them, narrowing outwards.
    const double ray = std::pow(std::fabs(std::cos(3 * angle)), 40 * (1 + r * 4));
    const double between = std::pow(std::fabs(std::sin(3 * angle)), 60 * (1 + r * 4));
    const double rays = std::max(ray * SmoothStep(0.62, 0.1, r), 0.7 * between * SmoothStep(0.36, 0.1, r));
    const double halo = 0.8 * std::exp(-(r - 0.11) * 9);
    // The faint glow over the whole picture: at least the lowest level.
    const double glow = 0.067 + 0.12 * std::exp(-r * 1.6);
    return std::max({rays, halo, glow});
  });
}

}  // namespace swirl::content
