#include "tools/content/colour_pictures.h"

#include <array>

#include "tools/content/ray_scene.h"
#include "tools/content/shapes.h"
#include "tools/content/stroke_font.h"
#include "core/resource_layout.h"

namespace swirl::content {
namespace {

constexpr int kWidth = 160, kHeight = 100;

Vec3 Rgb(double r, double g, double b) { return {r, g, b}; }

// A 2D painting: `paint` gives the colour at a point in square units
// (x -1.6..1.6, y -1.2..1.2 downwards), sampled 2x2 per pixel.
std::vector<Vec3> Paint(const std::function<Vec3(P2)>& paint) {
  std::vector<Vec3> out(kWidth * kHeight);
  const double unit = PixelSize(kWidth);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      Vec3 sum;
      for (int s = 0; s < 4; ++s) {
        const double px = x + (s % 2 + 0.5) / 2 - kWidth / 2.0, py = y + (s / 2 + 0.5) / 2 - kHeight / 2.0;
        sum = sum + paint({px * unit, py * unit * 1.2});
      }
      out[y * kWidth + x] = sum * 0.25;
    }
  }
  return out;
}

// Entry 16: lit spheres at dawn on a dark mirror floor.
std::vector<Vec3> Spheres() {
  RayScene scene;
  scene.sun_dir = Normalise({-0.6, 0.55, -0.35});
  scene.sun_colour = {1.2, 1.0, 0.78};
  scene.ambient = {0.24, 0.2, 0.3};
  scene.ground_reflect = 0.3;
  scene.ground = [](double x, double z) {
    const bool check = (static_cast<int>(std::floor(x * 0.8)) + static_cast<int>(std::floor(z * 0.8))) % 2 == 0;
    return check ? Vec3{0.42, 0.34, 0.42} : Vec3{0.2, 0.17, 0.28};
  };
  const Vec3 sun = scene.sun_dir;
  scene.sky = [sun](Vec3 d) {
    const double h = Clamp01(d.y * 2.2);
    Vec3 c = Mix(Rgb(0.95, 0.62, 0.45), Rgb(0.18, 0.2, 0.48), std::sqrt(h));
    c = c + Rgb(0.6, 0.45, 0.25) * std::pow(std::max(0.0, Dot(d, sun)), 12);
    return c;
  };
  Material gold{{0.95, 0.7, 0.3}, 0.8, 0.8, 60, 0.25, 0};
  Material rose{{0.9, 0.45, 0.55}, 0.9, 0.6, 40, 0.1, 0};
  Material sky{{0.45, 0.6, 0.95}, 0.85, 0.9, 80, 0.35, 0};
  Material pearl{{0.92, 0.9, 0.88}, 0.9, 0.7, 50, 0.15, 0};
  scene.spheres = {{{-1.35, 0.8, 0.2}, 0.8, gold},
                   {{1.2, 0.62, -0.5}, 0.62, rose},
                   {{0.25, 1.15, 1.9}, 1.15, sky},
                   {{-0.15, 0.34, -1.5}, 0.34, pearl}};
  Camera camera{{0, 1.9, -5.0}, {0, 0.7, 0.2}, 0.5};
  return Render(scene, camera, kWidth, kHeight, 2);
}

// The height of a mountain ridge at x for one layer.
double Ridge(double x, double base, double height, double scale, uint32_t seed) {
  const double n = FractalNoise(x * scale + 10, 0.5, seed, 5);
  const double sharp = 1 - std::fabs(2 * FractalNoise(x * scale * 0.5 + 3, 1.5, seed + 7, 3) - 1);
  return base - height * (0.55 * n + 0.45 * sharp);
}

// Entry 18: mountains at dawn, layered into the haze, over a still lake.
std::vector<Vec3> Dawn() {
  const double horizon = 0.32;
  const P2 sun{0.55, horizon - 0.62};
  auto land = [&](P2 p) -> Vec3 {
    // Sky: deep violet above, gold at the horizon, the sun just rising.
    const double h = Clamp01((horizon - p.y) / 1.4);
    Vec3 c = Mix(Rgb(1.0, 0.78, 0.45), Rgb(0.26, 0.22, 0.5), std::pow(h, 0.75));
    const double ds = Length(p - sun);
    c = c + Rgb(0.7, 0.5, 0.25) * std::exp(-ds * 2.5);
    if (ds < 0.14) c = Rgb(1.0, 0.96, 0.82);
    // Ridges, the farthest first, each darker and less hazy than the last.
    const struct {
      double base, height, scale;
      uint32_t seed;
      Vec3 colour;
    } layers[] = {
        {horizon, 0.85, 1.0, 3, {0.5, 0.42, 0.62}},
        {horizon, 0.62, 1.6, 5, {0.34, 0.26, 0.46}},
        {horizon, 0.4, 2.4, 9, {0.16, 0.12, 0.24}},
    };
    for (const auto& layer : layers) {
      const double top = Ridge(p.x, layer.base, layer.height, layer.scale, layer.seed);
      if (p.y > top) {
        // A touch of sunlight on the slopes facing the sun.
        const double lit = 0.12 * std::exp(-std::fabs(p.x - sun.x) * 1.5) * SmoothStep(0.15, 0.0, p.y - top);
        c = layer.colour + Rgb(0.5, 0.35, 0.15) * lit;
      }
    }
    return c;
  };
  return Paint([&](P2 p) {
    if (p.y < horizon) return land(p);
    // The lake mirrors the land, darker, with a few long ripples.
    const double depth = p.y - horizon;
    const double ripple = 0.012 * std::sin(depth * 90 + std::sin(p.x * 3) * 2) * SmoothStep(0.0, 0.4, depth);
    Vec3 c = land({p.x + ripple, horizon - depth * 1.1}) * 0.62;
    c = c + Rgb(0.05, 0.04, 0.08);
    return c;
  });
}

// Entry 19: a glass sphere on a checkered floor, the floor seen upside down
// through it, and a small mirror ball beside it.
std::vector<Vec3> Glass() {
  RayScene scene;
  scene.sun_dir = Normalise({0.5, 0.75, -0.35});
  scene.sun_colour = {1.0, 0.96, 0.88};
  scene.ambient = {0.2, 0.2, 0.26};
  scene.ground = [](double x, double z) {
    const bool check = (static_cast<int>(std::floor(x + 100)) + static_cast<int>(std::floor(z + 100))) % 2 == 0;
    return check ? Vec3{0.85, 0.6, 0.35} : Vec3{0.2, 0.16, 0.3};
  };
  scene.sky = [](Vec3 d) {
    const double h = Clamp01(d.y * 1.8);
    return Mix(Rgb(0.75, 0.8, 0.92), Rgb(0.22, 0.35, 0.7), std::sqrt(h));
  };
  Material glass{{0.95, 0.97, 1.0}, 0.05, 1.0, 120, 0.0, 0.95};
  Material mirror{{0.9, 0.9, 0.95}, 0.2, 0.9, 90, 0.75, 0};
  scene.spheres = {{{-0.2, 1.1, 0.4}, 1.1, glass}, {{1.7, 0.45, -0.6}, 0.45, mirror}};
  Camera camera{{0.3, 1.9, -5.2}, {0.1, 0.8, 0.4}, 0.55};
  return Render(scene, camera, kWidth, kHeight, 2);
}

// Entry 24: a lattice of glowing bars receding into the dark, warm near,
// cool far. Its light is also laid over the climax.
std::vector<Vec3> Lattice() {
  // Lattice edges, projected; each pixel takes the glow of the nearest
  // edges, dimmed with depth.
  struct Edge {
    P2 a, b;
    double za, zb;
  };
  std::vector<Edge> edges;
  const double cam_z = -3.2, focal = 1.3;
  auto project = [&](Vec3 v, P2& out, double& z) {
    // Turned a little so the bars cross the picture at an angle.
    const double c = std::cos(0.35), s = std::sin(0.35);
    const Vec3 r{c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
    const double c2 = std::cos(0.25), s2 = std::sin(0.25);
    const Vec3 q{r.x, c2 * r.y - s2 * r.z, s2 * r.y + c2 * r.z};
    z = q.z - cam_z;
    out = {q.x * focal / z, q.y * focal / z};
  };
  for (int i = -3; i <= 3; ++i) {
    for (int j = -2; j <= 2; ++j) {
      for (int k = 0; k < 3; ++k) {
        // Three edges from each node, along x, y and z.
        for (int axis = 0; axis < 3; ++axis) {
          Vec3 a{i * 1.0, j * 1.0, k * 1.0}, b = a;
          if (axis == 0) b.x += 1;
          if (axis == 1) b.y += 1;
          if (axis == 2) b.z += 1;
          if (b.x > 3 || b.y > 2 || b.z > 2) continue;
          Edge e;
          project(a, e.a, e.za);
          project(b, e.b, e.zb);
          if (e.za > 0.3 && e.zb > 0.3) edges.push_back(e);
        }
      }
    }
  }
  return Paint([&](P2 p) {
    Vec3 c = Mix(Rgb(0.5, 0.32, 0.78), Rgb(0.3, 0.16, 0.58), Clamp01((p.y + 1.2) / 2.4));
    double glow = 0;
    double near = 0;
    for (const Edge& e : edges) {
      const P2 ab = e.b - e.a;
      const double len2 = Dot(ab, ab);
      const double t = len2 > 0 ? std::clamp(Dot(p - e.a, ab) / len2, 0.0, 1.0) : 0.0;
      const double d = Length(p - (e.a + ab * t));
      const double z = Mix(e.za, e.zb, t);
      const double width = 0.1 / z;
      const double g = std::exp(-(d * d) / (width * width)) * (4.5 / (z * z + 0.6));
      if (g > glow) {
        glow = g;
        near = Clamp01(1.8 / z - 0.3);
      }
    }
    glow = std::min(1.0, glow);
    const Vec3 bar = Mix(Rgb(0.5, 0.68, 1.0), Rgb(1.0, 0.7, 0.32), near);
    return c * (1 - glow) + bar * glow;
  });
}

// Entry 27: the sun low over a dark sea, its road of light on the water.
// Its light is laid over a long glide later, so all but the sun stays dim,
// though never black: the wobble of that glide bares the screen's edges,
// and they show this light.
std::vector<Vec3> SunOverSea() {
  const double horizon = 0.3;
  const P2 sun{-0.35, horizon - 0.25};
  return Paint([&](P2 p) {
    if (p.y < horizon) {
      const double ds = Length(p - sun);
      const double h = Clamp01((horizon - p.y) / 1.5);
      Vec3 c = Mix(Rgb(0.45, 0.24, 0.16), Rgb(0.09, 0.05, 0.16), std::pow(h, 0.4));
      c = c + Rgb(0.7, 0.45, 0.2) * std::exp(-ds * 2.2);
      const double angle = std::atan2(p.y - sun.y, p.x - sun.x);
      const double rays = std::pow(std::fabs(std::cos(angle * 8)), 30) * std::exp(-ds * 1.6) * 0.3;
      c = c + Rgb(0.6, 0.45, 0.25) * rays;
      // A large sun with a white core: its light is laid over the long
      // glide of a later run, and there it has to stand out.
      if (ds < 0.3) c = Mix(Rgb(1.0, 1.0, 0.95), Rgb(1.0, 0.85, 0.55), std::pow(ds / 0.3, 2));
      return c;
    }
    // The sea: dark, with the sun's road of glints widening towards us.
    const double depth = p.y - horizon;
    Vec3 c = Mix(Rgb(0.22, 0.12, 0.16), Rgb(0.09, 0.05, 0.16), Clamp01(depth * 1.4));
    const double road = std::exp(-std::pow((p.x - sun.x) / (0.08 + depth * 0.5), 2));
    const int row = static_cast<int>(std::floor(depth * 120));
    const double wave = std::sin(p.x * 40 / (0.2 + depth) + row * 1.7);
    if (wave > 0.55 - 0.9 * road * (1 - depth * 0.6)) c = c + Rgb(0.9, 0.65, 0.35) * road;
    return c;
  });
}

// Entry 48: the end screen, the title once more in the warm light of noon:
// a sky that glows brightest round the sun of the overlay, in the upper
// right, and deepens to orange away from it, with the title and the credits
// in thick dark letters of the sky's own hue. Burnt to white at the end, the
// sky goes first, from the sun outwards as its glow falls off, and the dark
// letters last. The title and the credits keep clear of the sun.
std::vector<Vec3> EndScreenSky() {
  const P2 sun{0.98, -0.6};
  return Paint([&](P2 p) {
    const double d = Length(p - sun);
    const double t = Clamp01(d / 2.9);
    Vec3 c = Mix(Rgb(1.0, 0.86, 0.55), Rgb(0.98, 0.42, 0.06), std::pow(t, 0.7));
    return c + Rgb(0.0, 0.1, 0.12) * std::exp(-d * 3.0);
  });
}

std::vector<Vec3> EndScreen() {
  const double stroke = 3.0, tracking = 1.9;
  const double cap = 10 * 1.95 / StrokeText::Width("SWIRL", 10, stroke, tracking);
  // Laid out in square units; the font's y runs downwards like ours. The
  // title keeps to the left, as far from the sun as the credits under it
  // allow, so the burn takes its last letters late.
  const StrokeText title("SWIRL", cap, stroke, -0.55, 0.24, tracking);
  // The credits under it: what made the code, the pictures and the music,
  // in capitals about eleven pixels tall with strokes three wide.
  const double credit_stroke = 3.2, credit_tracking = 2.4;
  const double small = 10 * 2.6 / StrokeText::Width("PICTURES - DRAWN IN CODE", 10, credit_stroke, credit_tracking);
  const StrokeText credits[] = {
      StrokeText("CODE - THE SWIRL PROJECT", small, credit_stroke, -0.2, 0.55, credit_tracking),
      StrokeText("PICTURES - DRAWN IN CODE", small, credit_stroke, -0.2, 0.8, credit_tracking),
      StrokeText("MUSIC - COMPOSE-TUNE", small, credit_stroke, -0.2, 1.05, credit_tracking),
  };
  const std::vector<Vec3> sky = EndScreenSky();
  const double unit = PixelSize(kWidth);
  std::vector<Vec3> out = sky;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Coverage of the letters from 4x4 samples, so their edges are smooth.
      double title_cover = 0, credit_cover = 0;
      for (int s = 0; s < 16; ++s) {
        const P2 p{(x + (s % 4 + 0.5) / 4 - kWidth / 2.0) * unit, (y + (s / 4 + 0.5) / 4 - kHeight / 2.0) * unit * 1.2};
        if (title.Distance(p.x, p.y) < 0) title_cover += 1.0 / 16;
        for (const StrokeText& line : credits) {
          if (line.Distance(p.x, p.y) < 0) {
            credit_cover += 1.0 / 16;
            break;
          }
        }
      }
      Vec3& c = out[y * kWidth + x];
      // The letters in the sky's hue, dark: lit a little from above.
      const double lit = Clamp01((y * 1.2 * unit - (title.Top() + 1.2)) / (title.Bottom() - title.Top()));
      c = Mix(c, c * Mix(0.34, 0.2, lit), title_cover);
      c = Mix(c, c * 0.22, credit_cover);
    }
  }
  return out;
}

// Entry 35: the night before: a moon over a calm sea, and stars.
std::vector<Vec3> Moonlight() {
  const double horizon = 0.35;
  const P2 moon{0.7, -0.55};
  return Paint([&](P2 p) {
    if (p.y < horizon) {
      const double h = Clamp01((horizon - p.y) / 1.6);
      Vec3 c = Mix(Rgb(0.16, 0.18, 0.32), Rgb(0.02, 0.03, 0.1), std::sqrt(h));
      const double dm = Length(p - moon);
      c = c + Rgb(0.3, 0.32, 0.4) * std::exp(-dm * 4);
      if (dm < 0.16) c = Rgb(0.92, 0.92, 0.85);
      // Stars at fixed points of a coarse lattice.
      const int sx = static_cast<int>(std::floor(p.x * 12 + 100)), sy = static_cast<int>(std::floor(p.y * 12 + 100));
      if (HashUnit(sx, sy, 35) > 0.93) {
        const P2 centre{(sx - 100 + HashUnit(sx, sy, 36)) / 12.0, (sy - 100 + HashUnit(sx, sy, 37)) / 12.0};
        if (Length(p - centre) < 0.012) c = Rgb(0.85, 0.85, 0.9);
      }
      return c;
    }
    const double depth = p.y - horizon;
    Vec3 c = Mix(Rgb(0.1, 0.12, 0.22), Rgb(0.02, 0.02, 0.07), Clamp01(depth * 1.5));
    const double road = std::exp(-std::pow((p.x - moon.x) / (0.05 + depth * 0.35), 2));
    const int row = static_cast<int>(std::floor(depth * 100));
    if (std::sin(p.x * 30 / (0.2 + depth) + row * 2.3) > 0.6 - 0.8 * road) c = c + Rgb(0.6, 0.62, 0.7) * road;
    return c;
  });
}

}  // namespace

std::vector<uint8_t> ToColourPicture(const std::vector<Vec3>& rgb, double chroma,
                                     const std::vector<Vec3>* colour_source) {
  std::vector<uint8_t> out(18000);
  const std::vector<Vec3>& colour = colour_source != nullptr ? *colour_source : rgb;
  auto luma = [](Vec3 c) { return (c.x + c.y + c.z) / 3; };
  // A grid value sits on half-size pixel (4x, 4y) and ramps to the next, so
  // each takes a tent-weighted mean of the offsets around that pixel. The
  // offsets are scaled by `chroma`: the grids carry colour only at an eighth
  // of the resolution, and the mean of a cell's offsets is weaker than any
  // of its pixels.
  std::array<double, 1000> red{}, blue{};
  for (int gy = 0; gy < 25; ++gy) {
    for (int gx = 0; gx < 40; ++gx) {
      double r = 0, b = 0, weight = 0;
      for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
          const int x = 4 * gx + dx, y = 4 * gy + dy;
          if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
          const double w = (4 - std::abs(dx)) * (4 - std::abs(dy));
          const Vec3 c = colour[y * kWidth + x];
          const double l = luma(c);
          r += w * (c.x - l);
          b += w * (c.z - l);
          weight += w;
        }
      }
      auto grid = [](double offset) { return std::clamp<long>(std::lround(8 + offset * 63 / 4), 0, 16); };
      red[gy * 40 + gx] = static_cast<double>(grid(chroma * r / weight));
      blue[gy * 40 + gx] = static_cast<double>(grid(chroma * b / weight));
      out[16000 + gy * 40 + gx] = static_cast<uint8_t>(red[gy * 40 + gx]);
      out[17000 + gy * 40 + gx] = static_cast<uint8_t>(blue[gy * 40 + gx]);
    }
  }
  // The offset of a grid at a half-size pixel, as the upscaler ramps it.
  auto at = [](const std::array<double, 1000>& g, int x, int y) {
    const int gx = std::min(x / 4, 39), gy = std::min(y / 4, 24);
    const int nx = std::min(gx + 1, 39), ny = std::min(gy + 1, 24);
    const double tx = (x - 4 * gx) / 4.0, ty = (y - 4 * gy) / 4.0;
    return Mix(Mix(g[gy * 40 + gx], g[gy * 40 + nx], tx), Mix(g[ny * 40 + gx], g[ny * 40 + nx], tx), ty);
  };
  // The luminance in sixteen levels. Where a pixel's red or blue offset
  // would lift that channel past the top, its luminance is lowered so that
  // the channel just reaches it: otherwise the clipped channel's share goes
  // to green, and warm highlights turn lime and olive. Smooth gradients get
  // an ordered 2x2 dither between neighbouring levels (the doubling then
  // averages it); flat areas get none, so they show no grain.
  static const double kDither[4] = {0.125, 0.625, 0.875, 0.375};
  std::vector<double> level(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double lift = std::max({0.0, at(red, x, y) - 8, at(blue, x, y) - 8});
      level[y * kWidth + x] = std::min(luma(rgb[y * kWidth + x]) * 63 / 4, 15.75 - lift);
    }
  }
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double v = level[y * kWidth + x];
      double lo = v, hi = v;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = std::clamp(x + dx, 0, kWidth - 1), ny = std::clamp(y + dy, 0, kHeight - 1);
          lo = std::min(lo, level[ny * kWidth + nx]);
          hi = std::max(hi, level[ny * kWidth + nx]);
        }
      }
      // A gentle slope, below a level across the neighbourhood, is dithered.
      const bool slope = hi - lo > 0.02 && hi - lo < 1.0;
      const double d = slope ? kDither[(y % 2) * 2 + x % 2] - 0.5 : 0.0;
      out[y * kWidth + x] = static_cast<uint8_t>(std::clamp<long>(std::lround(v + d), 0, 15));
    }
  }
  return out;
}

std::vector<uint8_t> MakeColourPicture(int entry) {
  switch (entry) {
    case entry::kLightColour: return ToColourPicture(Spheres(), 1.8);
    case entry::kMotionColour: return ToColourPicture(Dawn(), 1.8);
    case entry::kDepthColour: return ToColourPicture(Glass(), 2.4);
    case entry::kGridColour: return ToColourPicture(Lattice(), 2.0);
    case entry::kGlowColour: return ToColourPicture(SunOverSea(), 1.6);
    case entry::kSpareColour: return ToColourPicture(Moonlight(), 1.5);
    case entry::kEndScreen: {
      const std::vector<Vec3> sky = EndScreenSky();
      return ToColourPicture(EndScreen(), 1.5, &sky);
    }
    default: return std::vector<uint8_t>(18000, 8);
  }
}

std::string ColourPictureName(int entry) {
  switch (entry) {
    case entry::kLightColour: return "colour: lit spheres at dawn";
    case entry::kMotionColour: return "colour: mountains at dawn";
    case entry::kDepthColour: return "colour: glass sphere";
    case entry::kGridColour: return "colour: lattice of light";
    case entry::kGlowColour: return "colour: sun over the sea";
    case entry::kSpareColour: return "colour: moonlit sea";
    case entry::kEndScreen: return "colour: end screen";
    default: return "";
  }
}

}  // namespace swirl::content
