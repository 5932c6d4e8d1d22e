#include "tools/content/turning_gem.h"

#include <cmath>
#include <limits>

#include "tools/content/content_math.h"

namespace swirl::content {
namespace {

struct Plane {
  Vec3 n;    // outward unit normal
  double d;  // points p with n.p <= d are inside
};

Vec3 FacetNormal(double azimuth_deg, double slope_deg, bool below) {
  const double a = azimuth_deg * kPi / 180, s = slope_deg * kPi / 180;
  // A facet sloping `slope` from the horizontal has a normal tilted as much
  // from the vertical.
  const double up = below ? -std::cos(s) : std::cos(s);
  return {std::sin(s) * std::cos(a), up, std::sin(s) * std::sin(a)};
}

// The gem as the intersection of half-spaces: a table, two rings of crown
// facets, a thin girdle and two rings of pavilion facets meeting at a point.
std::vector<Plane> GemPlanes() {
  std::vector<Plane> planes;
  const double girdle = 0.035;
  planes.push_back({{0, 1, 0}, 0.40});  // the table
  for (int k = 0; k < 8; ++k) {
    const double a = k * 45.0;
    // Crown: main facets through the girdle edge, star facets nearer the table.
    Vec3 n = FacetNormal(a, 36, false);
    planes.push_back({n, Dot(n, Vec3{std::cos(a * kPi / 180), girdle, std::sin(a * kPi / 180)})});
    n = FacetNormal(a + 22.5, 24, false);
    planes.push_back({n, 0.93 * Dot(n, Vec3{std::cos((a + 22.5) * kPi / 180), girdle, std::sin((a + 22.5) * kPi / 180)}) + 0.08});
    // Pavilion: main facets to the culet, and half facets by the girdle.
    n = FacetNormal(a + 22.5, 42, true);
    planes.push_back({n, Dot(n, Vec3{std::cos((a + 22.5) * kPi / 180), -girdle, std::sin((a + 22.5) * kPi / 180)})});
    n = FacetNormal(a, 48, true);
    planes.push_back({n, 0.97 * Dot(n, Vec3{std::cos(a * kPi / 180), -girdle, std::sin(a * kPi / 180)})});
  }
  for (int k = 0; k < 16; ++k) {
    const double a = (k * 22.5 + 11.25) * kPi / 180;
    planes.push_back({{std::cos(a), 0, std::sin(a)}, 1.0});
  }
  return planes;
}

// Brightness of the surroundings in direction `r` (camera space, y up, z
// into the screen): a dark room with a ceiling lit over the viewer, three
// softboxes and a ring of small bright lamps. A facet turned by five
// degrees moves its reflection by ten, so the lamps flash on and off across
// the facets from one frame to the next: the stone sparkles.
double Environment(Vec3 r) {
  double v = 0.08 + 0.3 * SmoothStep(0.2, 0.9, r.y) * SmoothStep(0.3, -0.1, r.z);
  const Vec3 boxes[] = {Normalise({-0.6, 0.5, -0.6}), Normalise({0.75, 0.3, -0.55}), Normalise({0.35, 0.9, -0.25})};
  const double power[] = {1.0, 0.8, 0.7};
  for (int k = 0; k < 3; ++k) v += power[k] * SmoothStep(0.80, 0.93, Dot(r, boxes[k]));
  for (int k = 0; k < 11; ++k) {
    const double a = k * kTau / 11;
    const Vec3 lamp = Normalise({std::cos(a), 0.45 + 0.25 * std::sin(3 * a), std::sin(a) - 0.3});
    v += 0.9 * SmoothStep(0.955, 0.985, Dot(r, lamp));
  }
  return v;
}

}  // namespace

std::vector<uint8_t> MakeGemFrame(int frame, GemStyle style) {
  constexpr int kPeak = 12;
  // The loop's body in levels 6 to 12, so its facets flash between dark and
  // bright; the pair's in 9 to 12 only: the double image of runs 2 and 4 is
  // shown less 8 levels, and there the body still shows and the peaks do
  // not burn.
  const int body = style == GemStyle::kPair ? 9 : 6;
  static const std::vector<Plane> planes = GemPlanes();
  std::vector<uint8_t> out(16000, 0);
  // Which face each pixel shows (-1: none), for the emblem's outlines.
  std::vector<int> faces(16000, -1);
  const bool emblem = style == GemStyle::kEmblem;
  // One eighth of a turn over the nine frames: frame 9 would be frame 0.
  const double turn = (frame % kGemFrames) * (kTau / 8) / kGemFrames;
  const double tilt = 30 * kPi / 180;  // the camera looks down on the crown
  const double ct = std::cos(tilt), st = std::sin(tilt), cr = std::cos(turn), sr = std::sin(turn);
  // Camera to object: undo the tilt about x, then the turn about y.
  auto to_object = [&](Vec3 v) {
    const Vec3 a{v.x, ct * v.y - st * v.z, st * v.y + ct * v.z};
    return Vec3{cr * a.x + sr * a.z, a.y, -sr * a.x + cr * a.z};
  };
  const Vec3 light = Normalise({-0.4, 0.8, -0.6});  // in camera space
  const double radius = 52;                         // girdle radius in pixels, across
  const double aspect = 1.2;                        // pixels are taller than wide on a 4:3 screen
  // The table, with its star, sits at the picture's centre, where the wobble
  // magnifies.
  const double cx = 80, cy = 58;
  const Vec3 dir = to_object({0, 0, 1});
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 160; ++x) {
      const Vec3 origin = to_object({(x + 0.5 - cx) / radius, -(y + 0.5 - cy) * aspect / radius, -5});
      double t_in = -1e9, t_out = 1e9;
      int face = -1;
      for (size_t i = 0; i < planes.size() && t_in <= t_out; ++i) {
        const double denom = Dot(planes[i].n, dir);
        const double num = planes[i].d - Dot(planes[i].n, origin);
        if (std::fabs(denom) < 1e-12) {
          if (num < 0) t_in = 2e9;
        } else if (denom < 0) {
          const double t = num / denom;
          if (t > t_in) {
            t_in = t;
            face = static_cast<int>(i);
          }
        } else {
          t_out = std::min(t_out, num / denom);
        }
      }
      if (face < 0 || t_in > t_out) continue;
      faces[y * 160 + x] = face;
      // Back to camera space for the shading.
      const Vec3 n = planes[face].n;
      const Vec3 a{cr * n.x - sr * n.z, n.y, sr * n.x + cr * n.z};
      const Vec3 nc{a.x, ct * a.y + st * a.z, -st * a.y + ct * a.z};
      const double diffuse = std::max(0.0, Dot(nc, light));
      double v;
      if (n.y < -0.1) {
        // The pavilion shows light bounced inside the stone: bright and dark
        // facets alternate round it and travel as it turns.
        const double around = std::atan2(nc.x, -nc.z);
        v = 0.12 + 0.2 * diffuse + 0.7 * std::pow(0.5 + 0.5 * std::cos(9 * around + 1.0), 4);
      } else if (face == 0) {
        // Through the table the pavilion's facets show as a star of bright
        // and dark wedges round the centre, turning with the stone: the
        // wobble magnifies it into large facets.
        const Vec3 hit = origin + dir * t_in;
        const double around = std::atan2(hit.z, hit.x);
        const double r = std::hypot(hit.x, hit.z) / 0.55;
        const double wedge = std::pow(0.5 + 0.5 * std::cos(8 * around), 2) * SmoothStep(0.05, 0.35, r);
        if (emblem) {
          // Bold spokes on a dim table, a dark line between spoke and wedge
          // and a dark hub: magnified three to four times, the star still
          // reads, and added to a bright ground it never burns out.
          const double spoke = 0.5 + 0.5 * std::cos(8 * around);
          const double hub = SmoothStep(0.10, 0.16, r);
          const bool line = std::fabs(spoke - 0.5) < 0.14 || (r > 0.08 && r < 0.12);
          out[y * 160 + x] = static_cast<uint8_t>(line ? 0 : (spoke > 0.5 && hub > 0 ? 8 + std::lround(hub * spoke) : 2));
          continue;
        }
        // Its dark wedges go below the body's levels, so that the grid
        // shows through them where the star is magnified, and only its
        // bright spokes show in the faded double image.
        out[y * 160 + x] = static_cast<uint8_t>(2 + QuantiseLevels(wedge, 6, kPeak - 2));
        continue;
      } else {
        v = 0.06 + 0.12 * diffuse + 0.8 * Environment(Reflect({0, 0, 1}, nc));
      }
      if (emblem) {
        // Facets in levels 4 to 7: at most about half the range added.
        out[y * 160 + x] = static_cast<uint8_t>(4 + QuantiseLevels(v, 4, 3));
        continue;
      }
      out[y * 160 + x] = static_cast<uint8_t>(body + QuantiseLevels(v, kPeak - body + 1, kPeak - body));
    }
  }
  {
    // A dark line round the stone and between its facets, like leading in
    // a window: over any ground the facets stay apart. Every frame has it,
    // so that the emblem's frame in the loop differs only in its levels.
    std::vector<uint8_t> lined = out;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 160; ++x) {
        const int f = faces[y * 160 + x];
        if (f < 0) continue;
        const int right = x + 1 < 160 ? faces[y * 160 + x + 1] : -1;
        const int below = y + 1 < 100 ? faces[(y + 1) * 160 + x] : -1;
        const int left = x > 0 ? faces[y * 160 + x - 1] : -1;
        const int above = y > 0 ? faces[(y - 1) * 160 + x] : -1;
        if (right != f || below != f || left != f || above != f) lined[y * 160 + x] = 0;
      }
    }
    // A faint ground along the picture's edges, fading inwards in an
    // ordered pattern: where a warp beneath bares the screen's edges, they
    // show it and not black. Every frame of the loop has the same.
    static const int kOrder[4] = {0, 2, 3, 1};
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 160; ++x) {
        if (faces[y * 160 + x] >= 0) continue;
        const int edge = std::min(std::min(x, 159 - x), std::min(y, 99 - y));
        // Level 1 within 6 pixels of the edge, then in 3, 2 and 1 of 4
        // pixels over the next three.
        const int lit = edge < 6 ? 4 : 9 - edge;
        if (kOrder[(y % 2) * 2 + x % 2] < lit) lined[y * 160 + x] = 1;
      }
    }
    return lined;
  }
}

}  // namespace swirl::content
