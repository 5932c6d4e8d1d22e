#pragma once
// Signed distances of simple shapes, and the picture grid they are drawn on.
//
// Pictures are drawn in square units on a 4:3 screen: a half-size picture
// (160x100) spans x -1.6..1.6 and y -1.2..1.2 (y downwards), since its
// pixels show 1.2 times taller than wide. Distances are negative inside.
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/content/content_math.h"

namespace swirl::content {

struct P2 {
  double x = 0, y = 0;
};

inline P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.y - b.y}; }
inline P2 operator+(P2 a, P2 b) { return {a.x + b.x, a.y + b.y}; }
inline P2 operator*(P2 a, double s) { return {a.x * s, a.y * s}; }
inline double Dot(P2 a, P2 b) { return a.x * b.x + a.y * b.y; }
inline double Length(P2 a) { return std::hypot(a.x, a.y); }
inline P2 Rotate(P2 p, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

inline double CircleDistance(P2 p, P2 centre, double radius) { return Length(p - centre) - radius; }

inline double RingDistance(P2 p, P2 centre, double radius, double half_width) {
  return std::fabs(Length(p - centre) - radius) - half_width;
}

inline double SegmentDistance(P2 p, P2 a, P2 b) {
  const P2 ab = b - a;
  const double len2 = Dot(ab, ab);
  const double t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
  return Length(p - (a + ab * t));
}

// Distance to an ellipse outline (approximate, good near the curve).
inline double EllipseDistance(P2 p, P2 centre, double rx, double ry, double angle) {
  const P2 q = Rotate(p - centre, -angle);
  const double k = std::hypot(q.x / rx, q.y / ry);
  if (k == 0) return -std::min(rx, ry);
  const double gx = q.x / (rx * rx), gy = q.y / (ry * ry);
  return (k - 1) * k / std::max(1e-9, std::hypot(gx, gy) * k);
}

// Distance to a convex polygon given anticlockwise in screen terms (any
// consistent winding works: the sign comes from the edge test).
double PolygonDistance(P2 p, const std::vector<P2>& points);

// Union, intersection and difference of signed distances.
inline double Union(double a, double b) { return std::min(a, b); }
inline double Intersect(double a, double b) { return std::max(a, b); }
inline double Subtract(double a, double b) { return std::max(a, -b); }

// Coverage 0..1 of a shape at distance d for a pixel of size `pixel`: a
// one-pixel soft edge.
inline double Coverage(double d, double pixel) { return Clamp01(0.5 - d / pixel); }

// A picture of `width` x `height` pixels filled by `shade`, which gives a
// value 0..1 at a point in square units; quantised to `levels` levels of
// 0..top. `samples` per pixel side (1 or 2) smooths edges.
std::vector<uint8_t> DrawPicture(int width, int height, int levels, int top, int samples,
                                 const std::function<double(P2)>& shade);

// The size of one pixel in square units for a picture `width` pixels wide.
inline double PixelSize(int width) { return 3.2 / width; }

}  // namespace swirl::content
