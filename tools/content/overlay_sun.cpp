#include "tools/content/overlay_sun.h"

#include "tools/content/shapes.h"

namespace swirl::content {

std::vector<uint8_t> MakeOverlayFrame(int frame) {
  // Six rays, so a sixth of a turn brings the sun back to where it began:
  // the six frames turn it by that much, one frame per tick.
  const double turn = (frame % kOverlayFrames) * (kTau / 6) / kOverlayFrames;
  const P2 centre{0.98, -0.6};
  return DrawPicture(160, 100, 16, 15, 1, [&](P2 p) {
    const P2 q = p - centre;
    const double r = Length(q);
    const double angle = std::atan2(q.y, q.x) + turn;
    if (r < 0.13) return 1.0;
    // Long rays and short ones between them, narrowing outwards.
    const double ray = std::pow(std::fabs(std::cos(3 * angle)), 30 * (1 + r * 4));
    const double between = std::pow(std::fabs(std::sin(3 * angle)), 50 * (1 + r * 4));
    const double rays = std::max(ray * SmoothStep(0.85, 0.12, r), 0.7 * between * SmoothStep(0.48, 0.12, r));
    const double halo = 0.8 * std::exp(-(r - 0.13) * 7);
    // The faint glow over the whole picture: at least the lowest level.
    const double glow = 0.067 + 0.12 * std::exp(-r * 1.6);
    return std::max({rays, halo, glow});
  });
}

}  // namespace swirl::content
