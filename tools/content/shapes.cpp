#include "tools/content/shapes.h"

#include <limits>

namespace swirl::content {

double PolygonDistance(P2 p, const std::vector<P2>& points) {
  double best = std::numeric_limits<double>::max();
  bool inside = false;
  const size_t n = points.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    best = std::min(best, SegmentDistance(p, points[j], points[i]));
    // Crossing test: a ray to the right crosses the edges an odd number of
    // times from inside.
    const P2 a = points[j], b = points[i];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside ? -best : best;
}

std::vector<uint8_t> DrawPicture(int width, int height, int levels, int top, int samples,
                                 const std::function<double(P2)>& shade) {
  std::vector<uint8_t> out(static_cast<size_t>(width) * height);
  const double unit = PixelSize(width);  // square units per pixel across
  const double aspect = 1.2;             // a pixel shows 1.2 times taller than wide
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double sum = 0;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          const double px = x + (sx + 0.5) / samples - width / 2.0;
          const double py = y + (sy + 0.5) / samples - height / 2.0;
          sum += shade({px * unit, py * unit * aspect});
        }
      }
      out[static_cast<size_t>(y) * width + x] = QuantiseLevels(sum / (samples * samples), levels, top);
    }
  }
  return out;
}

}  // namespace swirl::content
