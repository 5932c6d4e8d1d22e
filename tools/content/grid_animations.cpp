#include "tools/content/grid_animations.h"

#include <cmath>
#include <functional>

#include "tools/content/content_math.h"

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

// Level of a cycling field: the phase (in bands) drawn as a sawtooth of
// `period` levels that darkens one level per step and wraps to the top.
double Sawtooth(double phase, int s, int period) {
  return WrapIndex(static_cast<int>(std::floor(phase * period)) - s, period);
}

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

// Entry 0: soft clouds of light drifting across a dark indigo sky, rose
// and gold where the light gathers.
GridKeyframes Clouds() {
  return QuantiseLoop(
      [](int s, int n, Fields& f) {
        const double t = static_cast<double>(s) / n;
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
          return 0.8 + 2.2 * dawn(p) * SmoothStep(0.15, 0.55, d) + (5.5 + 4.5 * dawn(p)) * light * light;
        });
        ForColour(f, [&](Point p, double& red, double& blue) {
          const double d = SmoothStep(0.3, 0.7, density(p));
          // Indigo in the gaps, rose in the clouds, gold in their hearts and
          // low down.
          Tint(0.55 - 0.45 * d - 0.15 * dawn(p), 0.55 + 0.45 * d, red, blue);
        });
      },
      288, 0.8, 0.8);
}

// Entry 11: a tunnel of spiralling rings of light rushing towards the
// viewer, its far end lost in the dark. The rings are a cycling sawtooth
// (every cell one level darker per step, wrapping to the top), which costs
// little to store; a cap that falls towards the centre is the fog.
GridKeyframes Tunnel() {
  const int period = 16;
  return QuantiseLoop(
      [](int s, int n, Fields& f) {
        const double t = static_cast<double>(s) / n;
        auto depth = [](Point p) { return 0.5 / std::max(0.05, std::hypot(p.x * 0.9, p.y)); };
        ForLuma(f, [&](Point p) {
          const double r = std::hypot(p.x * 0.9, p.y);
          const double a = std::atan2(p.y, p.x) / kTau;
          const double cap = std::floor(1 + 7 * SmoothStep(0.08, 0.7, r));
          return std::min(cap, Sawtooth(depth(p) * 3 + 2 * a, s, period));
        });
        ForColour(f, [&](Point p, double& red, double& blue) {
          const double z = depth(p);
          Tint(0.38 + 0.14 * std::sin(kTau * (z * 0.4 - t)), 1.0, red, blue);
        });
      },
      160, 0.5, 0.8);
}

// Entry 28: a checkerboard that turns a little each step and breathes in
// and out: a beat made visible.
GridKeyframes Checker() {
  return QuantiseLoop(
      [](int s, int n, Fields& f) {
        const double t = static_cast<double>(s) / n;
        // Half a turn per loop: a checkerboard turned a quarter about a corner
        // of its squares would swap its colours.
        const double angle = kTau * t / 2;
        const double scale = 2.6 + 0.6 * std::sin(kTau * t);
        const double c = std::cos(angle), sn = std::sin(angle);
        auto square = [&](Point p) {
          const double u = (c * p.x - sn * p.y) * scale, v = (sn * p.x + c * p.y) * scale;
          return std::sin(kPi * u) * std::sin(kPi * v) > 0 ? 1.0 : 0.0;
        };
        ForLuma(f, [&](Point p) {
          const double vignette = 1 - 0.3 * (p.x * p.x + p.y * p.y) / 2.8;
          return vignette * (1.5 + 6.5 * square(p));
        });
        ForColour(f, [&](Point p, double& red, double& blue) {
          Tint(square(p) > 0 ? 0.02 : 0.38, 1.1, red, blue);
        });
      },
      40, 0.6, 0.7);
}

// Entry 29: rings of light spreading from two slowly wandering sources and
// overlapping: each ring system is a cycling sawtooth, and their mean
// darkens one level per step too, so the interference costs little.
GridKeyframes Rings() {
  const int period = 12;
  return QuantiseLoop(
      [](int s, int n, Fields& f) {
        const double t = static_cast<double>(s) / n;
        const Point a{0.5 + 0.15 * std::cos(kTau * t), -0.1 + 0.12 * std::sin(kTau * t)};
        const Point b{-0.55 - 0.12 * std::cos(kTau * t), 0.15 - 0.1 * std::sin(kTau * t)};
        ForLuma(f, [&](Point p) {
          const double ra = std::hypot(p.x - a.x, p.y - a.y), rb = std::hypot(p.x - b.x, p.y - b.y);
          const int sum = static_cast<int>(Sawtooth(ra * 1.9, s, period) + Sawtooth(rb * 1.9, s, period));
          return static_cast<double>(sum / 2);
        });
        ForColour(f, [&](Point p, double& red, double& blue) {
          const double ra = std::hypot(p.x - a.x, p.y - a.y), rb = std::hypot(p.x - b.x, p.y - b.y);
          Tint(0.42 + 0.3 * std::tanh(1.5 * (ra - rb)) + 0.04 * std::sin(kTau * t), 1.0, red, blue);
        });
      },
      72, 0.5, 0.8);
}

// Entry 42: glowing blobs that drift, meet and merge, each with its own hue.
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
        for (int k = 0; k < 5; ++k) {
          centre[k] = {balls[k].ax * std::sin(kTau * balls[k].fx * t + balls[k].phase),
                       balls[k].ay * std::cos(kTau * balls[k].fy * t + balls[k].phase * 0.7)};
        }
        auto field = [&](Point p, int k) {
          const double dx = p.x - centre[k].x, dy = p.y - centre[k].y;
          return 0.07 / (dx * dx + dy * dy + 0.01);
        };
        ForLuma(f, [&](Point p) {
          double sum = 0;
          for (int k = 0; k < 5; ++k) sum += field(p, k);
          const double glow = 1 - std::exp(-0.3 * sum);
          const double core = SmoothStep(0.85, 1.15, sum);
          return 0.5 + 6 * glow * glow + 5 * core;
        });
        ForColour(f, [&](Point p, double& red, double& blue) {
          double sum = 0, r = 0, b = 0;
          for (int k = 0; k < 5; ++k) {
            const double w = field(p, k);
            double kr, kb;
            Tint(balls[k].hue, 1.0, kr, kb);
            sum += w;
            r += w * kr;
            b += w * kb;
          }
          red = r / sum;
          blue = b / sum;
        });
      },
      96, 0.75, 0.8);
}

// Entry 43: bands of light flowing over a slowly turning plasma, the most
// energetic field.
GridKeyframes FlowingLight() {
  const int period = 14;
  return QuantiseLoop(
      [](int s, int n, Fields& f) {
        const double t = static_cast<double>(s) / n;
        auto plasma = [&](Point p) {
          return std::sin(p.x * 2.1 + std::sin(kTau * t) * 0.8) + std::sin(p.y * 2.7 - std::cos(kTau * t) * 0.9) +
                 std::sin((p.x + p.y) * 1.6 + 0.7) + std::sin(std::hypot(p.x + 0.4, p.y - 0.3) * 3.2);
        };
        ForLuma(f, [&](Point p) { return Sawtooth(plasma(p) * 0.5, s, period); });
        ForColour(f, [&](Point p, double& red, double& blue) {
          Tint(plasma(p) * 0.12 + t, 1.15, red, blue);
        });
      },
      98, 0.5, 0.8);
}

// Entry 44: a lattice of light beams that turns and zooms, a cage of light
// for the returning gem.
GridKeyframes Lattice() {
  return QuantiseLoop(
      [](int s, int n, Fields& f) {
        const double t = static_cast<double>(s) / n;
        const double angle = kTau * t / 4 + 0.3;
        const double scale = 2.0 + 0.5 * std::sin(kTau * t);
        const double c = std::cos(angle), sn = std::sin(angle);
        auto beams = [&](Point p) {
          const double u = (c * p.x - sn * p.y) * scale, v = (sn * p.x + c * p.y) * scale;
          const double du = std::fabs(u - std::round(u)), dv = std::fabs(v - std::round(v));
          return std::exp(-du * du * 80) + std::exp(-dv * dv * 80);
        };
        ForLuma(f, [&](Point p) {
          const double r = std::hypot(p.x, p.y);
          return 1.0 + 2.0 * (1 - 0.4 * r) + 6.5 * std::min(1.3, beams(p));
        });
        ForColour(f, [&](Point p, double& red, double& blue) {
          const double w = std::min(1.0, beams(p));
          Tint(Mix(0.55 + 0.1 * std::sin(kTau * t + p.x), 0.08, w), 0.9, red, blue);
        });
      },
      64, 0.85, 0.8);
}

// Entry 45: a vortex: spiral arms of warm light wheeling into the centre.
GridKeyframes Vortex() {
  const int period = 12;
  return QuantiseLoop(
      [](int s, int n, Fields& f) {
        const double t = static_cast<double>(s) / n;
        ForLuma(f, [&](Point p) {
          const double r = std::max(0.02, std::hypot(p.x, p.y));
          const double a = std::atan2(p.y, p.x) / kTau;
          const double phase = 3 * a + 1.6 * std::log(r) + 0.15 * std::sin(kTau * t);
          const double fade = SmoothStep(0.03, 0.35, r);
          return fade * (1.0 + Sawtooth(phase, s, period));
        });
        ForColour(f, [&](Point p, double& red, double& blue) {
          const double r = std::hypot(p.x, p.y);
          Tint(0.02 + 0.12 * r + 0.04 * std::sin(kTau * t), 1.0, red, blue);
        });
      },
      96, 0.5, 0.8);
}

}  // namespace

GridKeyframes MakeGridAnimation(int entry) {
  switch (entry) {
    case 0: return Clouds();
    case 11: return Tunnel();
    case 28: return Checker();
    case 29: return Rings();
    case 42: return Metaballs();
    case 43: return FlowingLight();
    case 44: return Lattice();
    case 45: return Vortex();
    default: return {};
  }
}

const char* GridAnimationName(int entry) {
  switch (entry) {
    case 0: return "clouds of light";
    case 11: return "tunnel";
    case 28: return "turning checkerboard";
    case 29: return "rings and interference";
    case 42: return "metaballs";
    case 43: return "flowing light";
    case 44: return "turning lattice of beams";
    case 45: return "vortex";
    default: return "";
  }
}

}  // namespace swirl::content
