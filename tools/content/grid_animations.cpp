#include "tools/content/grid_animations.h"

#include <cmath>
#include <functional>

#include "tools/content/content_math.h"
#include "core/resource_layout.h"

namespace swirl::content {
namespace {

using GridSet = std::array<uint8_t, 6000>;

// Screen position of a grid cell's sample in square units: x -1.33..1.33
// across, y -1..1 down (a 4:3 screen). Luminance cells are 4 pixels apart,
// colour cells 8.
struct Point {
  double x, y;
};
Point LumaCell(int cx, int cy) { return {(4 * cx - 160) / 120.0, (4 * cy - 100) / 100.0}; }
Point ColourCell(int cx, int cy) { return {(8 * cx - 160) / 120.0, (8 * cy - 100) / 100.0}; }

// What one animation computes for a step: the luminance in levels (0..16,
// fractional), and the red and blue offsets in grid units (8 is neutral).
struct Fields {
  std::array<double, 4000> luma{};
  std::array<double, 1000> red{}, blue{};
};

// Fills `f` for step s of a loop of n steps.
using FieldMaker = std::function<void(int s, int n, Fields& f)>;

uint8_t ToLevel(double v, int top) { return static_cast<uint8_t>(std::clamp<long>(std::lround(v), 0, top)); }

// Keyframes of a smooth animation. A cell keeps its value until the field
// has moved `hold` levels away from it (0.5 is plain rounding): values that
// hover about a level boundary do not flicker, and fewer cells change per
// step. The loop is run twice and the second pass kept, so that its first
// keyframe follows from its last.
GridKeyframes QuantiseLoop(const FieldMaker& make, int steps, double luma_hold, double colour_hold) {
  GridKeyframes out;
  Fields f;
  GridSet state{};
  bool first = true;
  for (int pass = 0; pass < 2; ++pass) {
    for (int s = 0; s < steps; ++s) {
      make(s, steps, f);
      auto settle = [&](size_t i, double v, double hold, int top) {
        if (first || std::fabs(v - state[i]) >= hold) state[i] = ToLevel(v, top);
      };
      for (size_t i = 0; i < 4000; ++i) settle(i, f.luma[i], luma_hold, 16);
      for (size_t i = 0; i < 1000; ++i) {
        settle(4000 + i, f.red[i], colour_hold, 16);
        settle(5000 + i, f.blue[i], colour_hold, 16);
      }
      first = false;
      if (pass == 1) out.frames.push_back(state);
    }
  }
  return out;
}

template <typename Fn>
void ForLuma(Fields& f, Fn fn) {
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 80; ++x) f.luma[y * 80 + x] = fn(LumaCell(x, y));
  }
}

template <typename Fn>
void ForColour(Fields& f, Fn fn) {
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 40; ++x) {
      double red = 8, blue = 8;
      fn(ColourCell(x, y), red, blue);
      f.red[y * 40 + x] = red;
      f.blue[y * 40 + x] = blue;
    }
  }
}

// Cycling fields move their bands by whole levels, one row of cells in
// kCyclePhases at each step: row y takes its k-th level step at step
// k * kCyclePhases + (y mod kCyclePhases). A step therefore changes a quarter
// of the cells, each by one level, in long runs along the rows that are cheap
// to store, and the bands glide instead of jumping.
constexpr int kCyclePhases = 4;

// The level steps row `row` has taken by step s.
int CycleUpdates(int s, int row) { return (s + kCyclePhases - 1 - row % kCyclePhases) / kCyclePhases; }

// Level of a cycling cell whose band index (the phase in levels, whole) is
// `band`, after `updates` level steps: a triangle from 0 up to `top` and
// back, so that contours are gradients and no cell wraps from dark to
// bright. A loop closes when every row has taken a whole number of
// triangles, that is when steps / kCyclePhases is a multiple of 2 * top.
double Triangle(int band, int updates, int top) {
  const int i = WrapIndex(band - updates, 2 * top);
  return i <= top ? i : 2 * top - i;
}

// The whole band index of a phase given in band cycles.
int Band(double cycles, int top) { return static_cast<int>(std::floor(cycles * 2 * top)); }

// A cycling field drawn continuously: `cycles` through a raised cosine from
// 0 up to `top`. Its level boundaries sit where they belong, so the bands
// show no comb even magnified, but the cells that change at a step lie
// scattered along every contour, which costs about three times the bytes of
// the row-wise cycling.
double SoftCycle(double cycles, double top) { return top * 0.5 * (1 - std::cos(kTau * cycles)); }

// Row of a luminance cell from its screen position.
int LumaRow(Point p) { return static_cast<int>(std::lround((p.y * 100 + 100) / 4)); }

// A tint as red and blue grid values: `hue` runs round a circle of amber,
// rose, violet, blue, sky and peach (0..1, wrapping), leaving out the sickly
// greens that both offsets low would give (and the olive that a yellow
// turns into on dark cells); `amount` scales it (1: strong).
void Tint(double hue, double amount, double& red, double& blue) {
  static const double keys[][2] = {{3.5, -2.0}, {3.5, 0.8}, {1.5, 3.5}, {-2.5, 3.5}, {-2.5, 2.0}, {1.5, -0.5}};
  constexpr int kKeys = 6;
  const double h = (hue - std::floor(hue)) * kKeys;
  const int k = static_cast<int>(h) % kKeys;
  const double w = h - std::floor(h);
  red = 8 + amount * Mix(keys[k][0], keys[(k + 1) % kKeys][0], w);
  blue = 8 + amount * Mix(keys[k][1], keys[(k + 1) % kKeys][1], w);
}

// The colours of a spectrum as red and blue grid values: `at` runs from red
// (0) through orange, yellow, green, cyan and blue to violet (1), clamped.
// Unlike Tint it keeps the greens, which a spectrum cannot do without; it
// is meant for lit cells, where they stay clean.
void Spectrum(double at, double amount, double& red, double& blue) {
  static const double keys[][2] = {{4.0, -1.5}, {3.5, -3.5}, {1.0, -4.0}, {-3.0, -2.5},
                                   {-3.5, 1.5}, {-1.5, 4.0}, {2.5, 3.5}};
  constexpr int kLast = 6;
  const double h = Clamp01(at) * kLast;
  const int k = std::min(static_cast<int>(h), kLast - 1);
  const double w = h - k;
  red = 8 + amount * Mix(keys[k][0], keys[k + 1][0], w);
  blue = 8 + amount * Mix(keys[k][1], keys[k + 1][1], w);
}

// Entry 0: soft clouds of light drifting across a dark indigo sky, rose
// and gold where the light gathers.
GridKeyframes Clouds() {
  GridKeyframes clouds = QuantiseLoop(
      [](int s, int n, Fields& f) {
        const double t = static_cast<double>(s) / n;
        // The show opens in a dim glow that comes up over the first steps
        // (about three seconds); the loop is longer than its runs play, so
        // its end never meets this start.
        const double rise = 0.12 + 0.88 * SmoothStep(0, 18, s);
        // Two tiling layers, each drifting by whole tiles per loop.
        auto density = [t](Point p) {
          const double a = FractalNoise((p.x + 4.0 / 3) * 1.5 + 4 * t, (p.y + 1) * 1.5, 11, 3, 4, 3);
          const double b = FractalNoise((p.x + 4.0 / 3) * 0.75 - 2 * t, (p.y + 1) * 1.0 + 2 * t, 23, 2, 2, 2);
          return 0.6 * a + 0.4 * b;
        };
        // The light gathers towards the horizon below.
        auto dawn = [](Point p) { return SmoothStep(-1.0, 1.0, p.y); };
        ForLuma(f, [&](Point p) {
          // The sky's own glow follows the clouds too, so that its level
          // steps never draw a straight line across the screen.
          const double d = density(p);
          const double light = SmoothStep(0.35, 0.72, d);
          return rise * (0.8 + 2.2 * dawn(p) * SmoothStep(0.15, 0.55, d) + (5.5 + 4.5 * dawn(p)) * light * light);
        });
        ForColour(f, [&](Point p, double& red, double& blue) {
          const double d = SmoothStep(0.3, 0.7, density(p));
          // Indigo in the gaps, rose in the clouds, gold in their hearts and
          // low down.
          Tint(0.55 - 0.45 * d - 0.15 * dawn(p), rise * (0.55 + 0.45 * d), red, blue);
        });
      },
      288, 0.8, 0.8);
  // It opens the show from a dim glow; its runs never play past its end.
  clouds.loop = false;
  return clouds;
}

// Entry 11: a tunnel of spiralling rings of light drifting towards the
// viewer from a glowing far end. The wobble magnifies it up to four times,
// so the rings cycle continuously (two cycles per loop) rather than row by
// row; their swing narrows into the glow at the centre.
GridKeyframes Tunnel() {
  constexpr int kSteps = 128;
  constexpr double kRate = 2.0 / kSteps;
  return QuantiseLoop(
      [](int s, int n, Fields& f) {
        const double t = static_cast<double>(s) / n;
        auto depth = [](Point p) { return 0.5 / std::max(0.05, std::hypot(p.x * 0.9, p.y)); };
        ForLuma(f, [&](Point p) {
          const double r = std::hypot(p.x * 0.9, p.y);
          const double a = std::atan2(p.y, p.x) / kTau;
          // The far end glows: the wobble magnifies the tunnel's centre
          // up to four times, and there it shows light, not the dark.
          const double near = SmoothStep(0.05, 0.6, r);
          const double far_light = 7.5 * (1 - SmoothStep(0.0, 0.3, r));
          return 2.5 + 1.5 * near + far_light + near * SoftCycle(depth(p) * 0.75 + a - kRate * s, 7);
        });
        ForColour(f, [&](Point p, double& red, double& blue) {
          const double z = depth(p);
          // Strong tints: where the wobble shows the tunnel's colour before
          // its light, they are what keeps the screen from black.
          Tint(0.38 + 0.14 * std::sin(kTau * (z * 0.4 - t)), 1.5, red, blue);
        });
      },
      kSteps, 0.5, 0.8);
}

// Entry 28: a checkerboard that rocks and breathes: a beat made visible.
// Its runs play only its first ten steps or so, one step every 10 to 25
// ticks, so each step moves the soft-edged squares by a little only.
GridKeyframes Checker() {
  return QuantiseLoop(
      [](int s, int n, Fields& f) {
        const double t = static_cast<double>(s) / n;
        const double angle = 0.3 + 0.14 * std::sin(kTau * t);
        const double scale = 2.6 + 0.2 * std::sin(kTau * t);
        const double c = std::cos(angle), sn = std::sin(angle);
        auto square = [&](Point p) {
          const double u = (c * p.x - sn * p.y) * scale, v = (sn * p.x + c * p.y) * scale;
          return 0.5 + 0.5 * std::tanh(4 * std::sin(kPi * u) * std::sin(kPi * v));
        };
        ForLuma(f, [&](Point p) {
          const double vignette = 1 - 0.3 * (p.x * p.x + p.y * p.y) / 2.8;
          return vignette * (3.0 + 8.5 * square(p));
        });
        ForColour(f, [&](Point p, double& red, double& blue) { Tint(Mix(0.38, 0.02, square(p)), 1.4, red, blue); });
      },
      40, 0.6, 0.7);
}

// Entry 29: rings of light from two sources, interfering: the bands are the
// sum of the distances to both (confocal ellipses that spread outwards as
// they cycle, continuously, two cycles per loop), tinted by their difference
// (the hyperbolae between them).
GridKeyframes Rings() {
  constexpr int kSteps = 128;
  constexpr double kRate = 2.0 / kSteps;
  return QuantiseLoop(
      [](int s, int n, Fields& f) {
        const double t = static_cast<double>(s) / n;
        const Point a{0.55, -0.1}, b{-0.6, 0.15};
        ForLuma(f, [&](Point p) {
          const double ra = std::hypot(p.x - a.x, p.y - a.y), rb = std::hypot(p.x - b.x, p.y - b.y);
          const double wave = std::cos(kTau * (ra - rb) * 0.9);
          return 1.5 + (0.7 + 0.3 * wave) * SoftCycle((ra + rb) * 0.7 - kRate * s, 8);
        });
        ForColour(f, [&](Point p, double& red, double& blue) {
          const double ra = std::hypot(p.x - a.x, p.y - a.y), rb = std::hypot(p.x - b.x, p.y - b.y);
          // The tints also run once round the circle with the angle about
          // the centre, strongest towards the right, where the prism's fan
          // crosses them as a spectrum.
          const double around = std::atan2(p.y, p.x) / kTau;
          const double spread = SmoothStep(-0.2, 0.9, p.x);
          Tint(0.42 + 0.3 * std::tanh(1.5 * (ra - rb)) * (1 - spread) + (around * 3.0) * spread +
                   0.04 * std::sin(kTau * t),
               1.0 + 0.6 * spread, red, blue);
          // Where the fan leaves the prism (right of the centre, a band
          // round mid-height that the wobble sways), a true spectrum from
          // red above to violet below, greens included: the fan is only a
          // middle level, so these are the colours it shows.
          const double fan = SmoothStep(0.05, 0.55, p.x) * (1 - SmoothStep(0.3, 0.6, std::fabs(p.y - 0.05)));
          double spectrum_red = 8, spectrum_blue = 8;
          Spectrum((p.y + 0.1) / 0.5, 1.35, spectrum_red, spectrum_blue);
          red = Mix(red, spectrum_red, fan);
          blue = Mix(blue, spectrum_blue, fan);
        });
      },
      kSteps, 0.5, 0.8);
}

// Entry 42: glowing blobs that drift, meet and merge, each with its own hue,
// a bright rim round each and a brighter core. The hues turn once round the
// circle over the loop and the blobs take turns to swell, so the long run
// of the climax that plays it twice over shows other colours and shapes
// than the short run that plays its first three quarters.
GridKeyframes Metaballs() {
  struct Ball {
    double ax, ay, fx, fy, phase, hue;
  };
  static const Ball balls[] = {
      {0.9, 0.55, 1, 2, 0.0, 0.02}, {0.7, 0.6, 2, 1, 1.7, 0.35}, {1.0, 0.4, 1, 3, 3.1, 0.18},
      {0.5, 0.7, 3, 2, 4.4, 0.6},   {0.8, 0.5, 2, 3, 5.5, 0.1},
  };
  return QuantiseLoop(
      [](int s, int n, Fields& f) {
        const double t = static_cast<double>(s) / n;
        Point centre[5];
        double size[5];
        for (int k = 0; k < 5; ++k) {
          centre[k] = {balls[k].ax * std::sin(kTau * balls[k].fx * t + balls[k].phase),
                       balls[k].ay * std::cos(kTau * balls[k].fy * t + balls[k].phase * 0.7)};
          size[k] = 0.07 * (0.75 + 0.5 * (0.5 + 0.5 * std::sin(kTau * (t + k / 5.0))));
        }
        auto field = [&](Point p, int k) {
          const double dx = p.x - centre[k].x, dy = p.y - centre[k].y;
          return size[k] / (dx * dx + dy * dy + 0.01);
        };
        ForLuma(f, [&](Point p) {
          double sum = 0;
          for (int k = 0; k < 5; ++k) sum += field(p, k);
          // A wide glow, a bright rim where a blob's surface lies and a
          // brighter core inside it, over a lit ground.
          const double glow = 1 - std::exp(-0.45 * sum);
          const double rim = std::exp(-std::pow((sum - 1.0) / 0.22, 2));
          const double core = SmoothStep(1.1, 2.6, sum);
          return 4.5 + 5 * glow + 3.0 * rim + 2.5 * core;
        });
        ForColour(f, [&](Point p, double& red, double& blue) {
          double sum = 0, r = 0, b = 0;
          for (int k = 0; k < 5; ++k) {
            const double w = field(p, k);
            double kr, kb;
            Tint(balls[k].hue + t, 2.1, kr, kb);
            sum += w;
            r += w * kr;
            b += w * kb;
          }
          red = r / sum;
          blue = b / sum;
        });
      },
      96, 0.85, 0.9);
}

// Entry 43: bands of light flowing through a plasma, cycling as a triangle
// (three cycles per loop) while the tints turn. The loop is longer than its
// first run plays, so the long glide of its second run goes on into tints
// that the first never reaches.
GridKeyframes FlowingLight() {
  constexpr int kTop = 8, kSteps = 3 * 2 * kTop * kCyclePhases;
  return QuantiseLoop(
      [](int s, int n, Fields& f) {
        const double t = static_cast<double>(s) / n;
        auto plasma = [&](Point p) {
          return std::sin(p.x * 2.1 + 0.4) + std::sin(p.y * 2.7 - 0.6) + std::sin((p.x + p.y) * 1.6 + 0.7) +
                 std::sin(std::hypot(p.x + 0.4, p.y - 0.3) * 3.2);
        };
        ForLuma(f, [&](Point p) {
          return 3.0 + Triangle(Band(plasma(p) * 0.4, kTop), CycleUpdates(s, LumaRow(p)), kTop);
        });
        ForColour(f, [&](Point p, double& red, double& blue) {
          Tint(plasma(p) * 0.12 + t, 1.6, red, blue);
        });
      },
      kSteps, 0.5, 0.8);
}

// Entry 44: a lattice of soft light beams that rocks and zooms, a cage of
// light for the returning gem. The beams are wide and the motion slow, so a
// step moves them by a fraction of a cell. Their tints run twice round the circle
// with the angle about the centre, so that the lens, turned differently in
// each of its runs over the lattice, colours every cell differently.
GridKeyframes Lattice() {
  return QuantiseLoop(
      [](int s, int n, Fields& f) {
        const double t = static_cast<double>(s) / n;
        const double angle = 0.3 + 0.18 * std::sin(kTau * t);
        const double scale = 2.0 + 0.14 * std::sin(kTau * t);
        const double c = std::cos(angle), sn = std::sin(angle);
        auto beams = [&](Point p) {
          const double u = (c * p.x - sn * p.y) * scale, v = (sn * p.x + c * p.y) * scale;
          const double du = std::fabs(u - std::round(u)), dv = std::fabs(v - std::round(v));
          return std::exp(-du * du * 30) + std::exp(-dv * dv * 30);
        };
        ForLuma(f, [&](Point p) {
          const double r = std::hypot(p.x, p.y);
          return 3.5 + 1.5 * (1 - 0.4 * r) + 6.5 * std::min(1.3, beams(p));
        });
        ForColour(f, [&](Point p, double& red, double& blue) {
          const double w = std::min(1.0, beams(p));
          const double around = std::atan2(p.y, p.x) / kTau;
          Tint(2 * around + 0.2 * std::sin(kTau * t) + 0.25 * w, 2.4 - 0.6 * w, red, blue);
        });
      },
      96, 0.95, 1.0);
}

// Entry 45: a vortex: two spiral arms of warm light wheeling into the dark
// centre, cycling as a triangle, two cycles per loop. The arms are a whole
// number of cycles round the centre, so the bands meet themselves where the
// angle wraps, with no seam.
GridKeyframes Vortex() {
  constexpr int kTop = 8, kSteps = 2 * 2 * kTop * kCyclePhases;
  return QuantiseLoop(
      [](int s, int n, Fields& f) {
        const double t = static_cast<double>(s) / n;
        ForLuma(f, [&](Point p) {
          const double r = std::max(0.02, std::hypot(p.x, p.y));
          const double a = std::atan2(p.y, p.x) / kTau;
          const double cycles = 2 * a + 0.8 * std::log(r);
          const double fade = SmoothStep(0.03, 0.35, r);
          return std::round(fade * (4.0 + Triangle(Band(cycles, kTop), CycleUpdates(s, LumaRow(p)), kTop)));
        });
        ForColour(f, [&](Point p, double& red, double& blue) {
          const double r = std::hypot(p.x, p.y);
          Tint(0.02 + 0.12 * r + 0.04 * std::sin(kTau * t), 1.5, red, blue);
        });
      },
      kSteps, 0.5, 0.8);
}

}  // namespace

GridKeyframes MakeGridAnimation(int entry) {
  switch (entry) {
    case entry::kOpeningGrid: return Clouds();
    case entry::kTunnelGrid: return Tunnel();
    case entry::kCheckerGrid: return Checker();
    case entry::kRingsGrid: return Rings();
    case entry::kMetaballsGrid: return Metaballs();
    case entry::kFlowGrid: return FlowingLight();
    case entry::kLatticeGrid: return Lattice();
    case entry::kVortexGrid: return Vortex();
    default: return {};
  }
}

const char* GridAnimationName(int entry) {
  switch (entry) {
    case entry::kOpeningGrid: return "clouds of light";
    case entry::kTunnelGrid: return "tunnel";
    case entry::kCheckerGrid: return "rocking checkerboard";
    case entry::kRingsGrid: return "rings and interference";
    case entry::kMetaballsGrid: return "metaballs";
    case entry::kFlowGrid: return "flowing light";
    case entry::kLatticeGrid: return "rocking lattice of beams";
    case entry::kVortexGrid: return "vortex";
    default: return "";
  }
}

}  // namespace swirl::content
