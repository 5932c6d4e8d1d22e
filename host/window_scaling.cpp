#include "host/window_scaling.h"

#include <algorithm>
#include <cmath>

namespace swirl {

namespace {

// How far the shape of a 320x200 picture scaled by (x, y) is from 4:3.
double ShapeError(int x, int y) { return std::fabs(std::log((320.0 * x) / (200.0 * y) / (4.0 / 3.0))); }

}  // namespace

IntegerScale ChooseIntegerScale(int width, int height, bool aspect) {
  const int most_x = std::max(1, width / 320), most_y = std::max(1, height / 200);
  if (!aspect) {
    const int n = std::min(most_x, most_y);
    return {n, n};
  }
  const double kNear = std::log(1.2) + 1e-9;  // a fifth; 3x3 at 1280x720 is just that
  IntegerScale closest{0, 0};
  for (int y = most_y; y >= 1; --y) {
    // The width factor nearest the 4:3 shape at this height.
    int best_x = 1;
    for (int x = 1; x <= most_x; ++x) {
      if (ShapeError(x, y) < ShapeError(best_x, y)) best_x = x;
    }
    if (ShapeError(best_x, y) <= kNear) return {best_x, y};
    if (closest.x == 0 || ShapeError(best_x, y) < ShapeError(closest.x, closest.y)) closest = {best_x, y};
  }
  return closest;
}

}  // namespace swirl
