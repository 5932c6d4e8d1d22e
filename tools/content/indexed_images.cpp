#include "tools/content/indexed_images.h"

#include "tools/content/palette_quantiser.h"
#include "tools/content/ray_scene.h"

namespace swirl::content {
namespace {

constexpr int kWidth = 320, kHeight = 200;

// The terrain: a ridged fractal height field on a 512x512 lattice that tiles
// every 48 units, looked up with bilinear interpolation.
class Terrain {
 public:
  static constexpr int kSize = 512;
  static constexpr double kPeriod = 48.0;

  Terrain() : heights_(kSize * kSize) {
    for (int j = 0; j < kSize; ++j) {
      for (int i = 0; i < kSize; ++i) {
        const double x = i * kPeriod / kSize, z = j * kPeriod / kSize;
        double ridged = 0, smooth = 0, amp = 0.5, weight = 1, total = 0;
        for (int o = 0; o < 8; ++o) {
          const double f = (1 << o) / 8.0;     // noise cells per unit
          const int period = 6 << o;           // 48 units in noise cells
          const double v = ValueNoise(x * f, z * f, 400u + o, period, period);
          double n = 1 - std::fabs(2 * v - 1);
          n = n * n * weight;
          weight = Clamp01(n * 1.8);
          ridged += amp * n;
          smooth += amp * v;
          total += amp;
          amp *= 0.5;
        }
        const double h = 0.65 * ridged / total + 0.35 * smooth / total;
        heights_[j * kSize + i] = 7.5 * std::pow(Clamp01(h * 1.25 - 0.08), 1.6);
      }
    }
  }

  double Height(double x, double z) const {
    const double gx = x * kSize / kPeriod, gz = z * kSize / kPeriod;
    const double fx = std::floor(gx), fz = std::floor(gz);
    const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
    const double tx = gx - fx, tz = gz - fz;
    auto at = [&](int i, int j) { return heights_[WrapIndex(j, kSize) * kSize + WrapIndex(i, kSize)]; };
    return Mix(Mix(at(ix, iz), at(ix + 1, iz), tx), Mix(at(ix, iz + 1), at(ix + 1, iz + 1), tx), tz);
  }

  Vec3 Normal(double x, double z) const {
    const double e = kPeriod / kSize;
    return Normalise({Height(x - e, z) - Height(x + e, z), 2 * e, Height(x, z - e) - Height(x, z + e)});
  }

 private:
  std::vector<double> heights_;
};

struct Landscape {
  Terrain terrain;
  double water = 1.15;
  Vec3 sun = Normalise({0.65, 0.45, -0.55});

  Vec3 Sky(Vec3 d) const {
    const double h = Clamp01(d.y);
    Vec3 c = Mix(Vec3{0.96, 0.82, 0.66}, Vec3{0.28, 0.44, 0.78}, std::pow(h, 0.45));
    c = c + Vec3{0.55, 0.42, 0.25} * std::pow(std::max(0.0, Dot(d, sun)), 10);
    if (d.y > 0.01) {
      // Thin high clouds on a plane above.
      const double t = 40 / d.y;
      const double cloud = SmoothStep(0.55, 0.8, FractalNoise(d.x * t * 0.04, d.z * t * 0.08, 77, 5));
      c = Mix(c, Vec3{1.0, 0.92, 0.85}, cloud * 0.55 * SmoothStep(0.0, 0.2, d.y));
    }
    return c;
  }

  // Distance along the ray to the terrain, or -1.
  double March(Vec3 o, Vec3 d, double far) const {
    double t = 0.05, previous = 0.05;
    while (t < far) {
      const Vec3 p = o + d * t;
      if (p.y < terrain.Height(p.x, p.z)) {
        double lo = previous, hi = t;
        for (int k = 0; k < 6; ++k) {
          const double mid = (lo + hi) / 2;
          const Vec3 q = o + d * mid;
          (q.y < terrain.Height(q.x, q.z) ? hi : lo) = mid;
        }
        return hi;
      }
      previous = t;
      t += 0.02 + 0.012 * t;
    }
    return -1;
  }

  double Shadow(Vec3 p) const {
    double light = 1, t = 0.1;
    for (int k = 0; k < 40 && t < 25; ++k) {
      const Vec3 q = p + sun * t;
      const double gap = q.y - terrain.Height(q.x, q.z);
      light = std::min(light, Clamp01(8 * gap / t));
      if (light <= 0) break;
      t += 0.08 + 0.06 * t;
    }
    return light;
  }

  Vec3 Ground(Vec3 p, Vec3 d, double t) const {
    const Vec3 n = terrain.Normal(p.x, p.z);
    const double h = p.y;
    Vec3 base = Mix(Vec3{0.3, 0.44, 0.15}, Vec3{0.18, 0.3, 0.12}, SmoothStep(1.4, 2.4, h));   // meadow to forest
    base = Mix(base, Vec3{0.5, 0.43, 0.36}, SmoothStep(2.6, 3.4, h));                         // bare rock higher up
    base = Mix(base, Vec3{0.46, 0.39, 0.33}, SmoothStep(0.8, 0.6, n.y));                      // rock on steep slopes
    base = Mix(base, Vec3{0.72, 0.62, 0.45}, SmoothStep(water + 0.2, water + 0.05, h));       // sand by the water
    const double snow = SmoothStep(3.9, 4.5, h + 0.8 * n.y) * SmoothStep(0.5, 0.7, n.y);
    base = Mix(base, Vec3{0.93, 0.94, 0.98}, snow);
    const double lambert = std::max(0.0, Dot(n, sun)) * Shadow(p + n * 0.02);
    const Vec3 light = Vec3{0.26, 0.3, 0.4} * (0.6 + 0.4 * n.y) + Vec3{1.05, 0.88, 0.66} * (1.1 * lambert);
    const Vec3 c = Mul(base, light);
    const double fog = 1 - std::exp(-t * 0.028);
    return Mix(c, Sky({d.x, 0.02, d.z}), fog);
  }

  Vec3 Trace(Vec3 o, Vec3 d) const {
    const double far = 90;
    const double t = March(o, d, far);
    // Water lies over any terrain below its level.
    if (d.y < 0) {
      const double tw = (water - o.y) / d.y;
      if (tw > 0 && (t < 0 || tw < t)) {
        const Vec3 p = o + d * tw;
        const Vec3 r{d.x, -d.y, d.z};
        const double tr = March(p + Vec3{0, 0.01, 0}, r, far);
        const Vec3 reflected = tr > 0 ? Ground(p + r * tr, r, tw + tr) : Sky(r);
        const double fresnel = 0.25 + 0.75 * std::pow(1 - std::fabs(d.y), 6);
        Vec3 c = Mix(Vec3{0.05, 0.3, 0.42}, reflected, fresnel);
        const double fog = 1 - std::exp(-tw * 0.028);
        return Mix(c, Sky({d.x, 0.02, d.z}), fog);
      }
    }
    if (t < 0) return Sky(d);
    return Ground(o + d * t, d, t);
  }
};

// The ray through pixel (x, y) plus a subpixel offset, for a camera at
// `from` looking at `to` with the given half-height tangent.
Vec3 ViewRay(Vec3 from, Vec3 to, double fov, double x, double y) {
  const Vec3 forward = Normalise(to - from);
  const Vec3 right = Normalise(Cross({0, 1, 0}, forward));
  const Vec3 up = Cross(forward, right);
  const double u = (x / kWidth * 2 - 1) * (4.0 / 3.0) * fov;
  const double v = (1 - y / kHeight * 2) * fov;
  return Normalise(forward + right * u + up * v);
}

}  // namespace

// Rendered light is true but pale on the screen; the stills are shown under
// the overlay's glow, which greys them further, so their colours are
// strengthened by `gain` about each pixel's grey before quantising.
void Saturate(std::vector<Vec3>& rgb, double gain) {
  for (Vec3& c : rgb) {
    const double l = (c.x + c.y + c.z) / 3;
    c = {Clamp01(l + (c.x - l) * gain), Clamp01(l + (c.y - l) * gain), Clamp01(l + (c.z - l) * gain)};
  }
}

std::vector<uint8_t> MakeLandscapeImage() {
  const Landscape land;
  // Seen from high above, nearly straight down: peaks with snow, ridges,
  // valleys and lakes in the morning sun, a picture with no up or down, so
  // it reads at every angle the turning lens shows it at. The view is
  // centred on the highest summit of a stretch of the terrain.
  Vec3 peak{20, -1, 3};
  for (int k = 0; k < 400; ++k) {
    const double x = 12 + 16 * (k % 20) / 19.0, z = 12 * (k / 20) / 19.0 - 3;
    const double h = land.terrain.Height(x, z);
    if (h > peak.y) peak = {x, h, z};
  }
  const Vec3 from{peak.x, land.water + 24.0, peak.z - 4.0};
  const Vec3 to{peak.x, land.water, peak.z};
  std::vector<Vec3> rgb(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      rgb[y * kWidth + x] = land.Trace(from, ViewRay(from, to, 0.5, x + 0.5, y + 0.5));
    }
  }
  Saturate(rgb, 1.8);
  const IndexedPicture picture = QuantiseTo256(rgb);
  return ColoRixBytes(kWidth, kHeight, picture.palette, picture.pixels);
}

std::vector<uint8_t> MakeCourtyardImage() {
  RayScene scene;
  scene.sun_dir = Normalise({0.45, 0.85, -0.3});
  scene.sun_colour = {1.05, 1.0, 0.9};
  scene.ambient = {0.3, 0.32, 0.4};
  scene.ground_reflect = 0.0;
  scene.ground = [](double x, double z) {
    const double r = std::hypot(x, z);
    if (r > 5.0) return Vec3{0.78, 0.72, 0.6};  // the plain pavement beyond
    const bool check = (static_cast<int>(std::floor(x * 1.25 + 100)) + static_cast<int>(std::floor(z * 1.25 + 100))) % 2 == 0;
    Vec3 c = check ? Vec3{0.93, 0.88, 0.78} : Vec3{0.7, 0.34, 0.24};
    if (std::fabs(r - 4.6) < 0.12) c = Vec3{0.35, 0.3, 0.5};  // a ring of dark stone
    return c;
  };
  const Vec3 sun = scene.sun_dir;
  scene.sky = [sun](Vec3 d) {
    const double h = Clamp01(d.y);
    Vec3 c = Mix(Vec3{0.85, 0.88, 0.92}, Vec3{0.2, 0.38, 0.85}, std::pow(h, 0.5));
    return c + Vec3{0.5, 0.45, 0.3} * std::pow(std::max(0.0, Dot(d, sun)), 30);
  };
  Material marble{{0.95, 0.93, 0.88}, 0.9, 0.35, 30, 0.05, 0};
  Material mirror{{0.92, 0.9, 0.85}, 0.1, 1.0, 200, 0.85, 0};
  Material gold{{1.0, 0.75, 0.35}, 0.7, 0.9, 80, 0.35, 0};
  Material glass{{0.9, 0.97, 1.0}, 0.05, 1.0, 150, 0.0, 0.95};
  for (int k = 0; k < 8; ++k) {
    const double a = k * kTau / 8 + kTau / 16;
    scene.columns.push_back({{3.6 * std::cos(a), 0, 3.6 * std::sin(a)}, 0.2, 2.8, marble});
  }
  scene.columns.push_back({{0, 0, 0}, 0.6, 0.45, marble});
  scene.spheres = {{{0, 1.35, 0}, 0.9, mirror}, {{-1.7, 0.45, -1.6}, 0.45, glass}, {{1.8, 0.35, -1.9}, 0.35, gold}};
  const Camera camera{{0.8, 2.7, -8.4}, {0, 1.05, 0}, 0.5};
  std::vector<Vec3> rgb = Render(scene, camera, kWidth, kHeight, 2);
  Saturate(rgb, 1.5);
  const IndexedPicture picture = QuantiseTo256(rgb);
  return ColoRixBytes(kWidth, kHeight, picture.palette, picture.pixels);
}

}  // namespace swirl::content
