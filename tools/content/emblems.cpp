#include "tools/content/emblems.h"

#include "tools/content/shapes.h"
#include "tools/content/stroke_font.h"
#include "core/resource_layout.h"

namespace swirl::content {
namespace {

constexpr int kWidth = 160, kHeight = 100;

// Entry 13: a crescent moon and a small star, the night before the light.
std::vector<uint8_t> Crescent() {
  return DrawPicture(kWidth, kHeight, 8, 15, 1, [](P2 p) {
    const double moon = Subtract(CircleDistance(p, {-0.1, 0.0}, 0.82), CircleDistance(p, {0.28, -0.16}, 0.7));
    if (moon < 0) {
      // Lit from the left: brightest along the outer edge.
      const double edge = Clamp01(-moon / 0.25);
      return 0.55 + 0.45 * (1 - edge * 0.6);
    }
    // A four-pointed star to the right.
    const P2 q = p - P2{0.78, -0.42};
    const double star = std::fabs(q.x) * std::fabs(q.y) * 40 + Length(q) * 2.2 - 0.35;
    if (star < 0 && Length(q) < 0.3) return 1.0;
    return 0.0;
  });
}

// Entry 14: an eight-pointed star, each point split into a lit and a shaded
// half like a compass rose.
std::vector<uint8_t> CompassStar() {
  std::vector<P2> outline;
  for (int j = 0; j < 16; ++j) {
    const double angle = j * kTau / 16 - kPi / 2;
    const double r = j % 4 == 0 ? 1.15 : j % 2 == 0 ? 0.78 : 0.24;
    outline.push_back({r * std::cos(angle), r * std::sin(angle)});
  }
  return DrawPicture(kWidth, kHeight, 8, 15, 1, [&outline](P2 p) {
    if (PolygonDistance(p, outline) > 0) return 0.0;
    // The nearest point and the side of its ridge.
    const double angle = std::atan2(p.y, p.x) + kPi / 2;
    const double sector = kTau / 8;
    const double j = std::round(angle / sector);
    const double local = angle - j * sector;
    const bool long_point = static_cast<int>(std::lround(j + 8)) % 2 == 0;
    const bool lit = local < 0;
    return long_point ? (lit ? 1.0 : 0.5) : (lit ? 0.78 : 0.36);
  });
}

// Entry 15: a sun: a bright disc, a soft corona and twelve rays.
std::vector<uint8_t> Sun() {
  return DrawPicture(kWidth, kHeight, 16, 15, 1, [](P2 p) {
    const double r = Length(p);
    const double angle = std::atan2(p.y, p.x);
    // A core that darkens from its middle to its rim, so that magnified it
    // stays a sphere of light and not a clipped white disc.
    if (r < 0.3) return 0.62 + 0.18 * (1 - r / 0.3);
    const double corona = 0.6 * std::exp(-(r - 0.3) * 7);
    const double rays = std::pow(std::fabs(std::cos(6 * angle)), 18) * SmoothStep(1.05, 0.32, r);
    const double short_rays = std::pow(std::fabs(std::sin(6 * angle)), 30) * SmoothStep(0.72, 0.32, r);
    return std::max({corona, 0.85 * rays, 0.6 * short_rays});
  });
}

// Entry 31: a two-armed spiral filling the frame, brightest at its heart.
std::vector<uint8_t> Spiral() {
  return DrawPicture(kWidth, kHeight, 12, 15, 1, [](P2 p) {
    const double r = Length(p);
    const double angle = std::atan2(p.y, p.x) / kTau;
    const double phase = r * 1.7 - 2 * angle;  // two arms
    const double band = phase - std::floor(phase);
    if (band > 0.42 || r > 1.55) return 0.0;
    return 0.45 + 0.55 * (1 - SmoothStep(0.0, 1.5, r));
  });
}

// Entry 32: a rosette of six circles through the centre, the petals where
// they overlap filled with light.
std::vector<uint8_t> Rosette() {
  return DrawPicture(kWidth, kHeight, 8, 15, 1, [](P2 p) {
    const double radius = 0.58;
    double line = RingDistance(p, {0, 0}, 2 * radius, 0.04);
    int overlaps = 0;
    for (int k = 0; k < 6; ++k) {
      const P2 c{radius * std::cos(k * kTau / 6), radius * std::sin(k * kTau / 6)};
      line = Union(line, RingDistance(p, c, radius, 0.035));
      if (Length(p - c) < radius) ++overlaps;
    }
    if (line < 0) return 1.0;
    if (Length(p) > 2 * radius) return 0.0;
    return overlaps >= 2 ? 0.55 : 0.15;
  });
}

// Entry 33: three orbits round a glowing nucleus, one electron on each.
std::vector<uint8_t> Orbits() {
  // Drawn for addition over a bright ground: thin orbits at about half the
  // range, small electrons with a dark rim, and a nucleus of three balls
  // with dark lines between them rather than a disc that burns out.
  return DrawPicture(kWidth, kHeight, 16, 15, 2, [](P2 p) {
    double v = 0;
    for (int k = 0; k < 3; ++k) {
      const double angle = k * kPi / 3 + 0.3;
      const double d = std::fabs(EllipseDistance(p, {0, 0}, 1.05, 0.34, angle));
      if (d < 0.018) v = std::max(v, 0.45);
      const P2 electron = Rotate({1.05 * std::cos(1.2 + k * 2.1), 0.34 * std::sin(1.2 + k * 2.1)}, angle);
      const double de = Length(p - electron);
      if (de < 0.075) return de < 0.055 ? 0.65 : 0.0;
    }
    for (int k = 0; k < 3; ++k) {
      const P2 ball = Rotate({0.075, 0}, k * kTau / 3 + 0.4);
      const double db = Length(p - ball);
      if (db < 0.085) return db < 0.068 ? 0.55 + 0.1 * (0.068 - db) / 0.068 : 0.0;
    }
    const double r = Length(p);
    return std::max(v, 0.28 * std::exp(-(r - 0.16) * 7) * (r > 0.16 ? 1.0 : 0.0));
  });
}

// Entry 34: a prism splitting a beam of light into a fan.
std::vector<uint8_t> Prism() {
  // The fan at middle levels, so the colours of the ground under it show
  // through as a spectrum instead of burning out to white.
  return DrawPicture(kWidth, kHeight, 8, 15, 1, [](P2 p) {
    const std::vector<P2> triangle = {{0, -0.85}, {0.78, 0.5}, {-0.78, 0.5}};
    const double body = PolygonDistance(p, triangle);
    if (std::fabs(body) < 0.05) return 1.0;
    if (body < 0) return 0.3;
    // The beam comes in from the left and leaves as a fan to the right.
    if (SegmentDistance(p, {-1.6, 0.1}, {-0.36, -0.18}) < 0.04) return 1.0;
    const double fan_angle = std::atan2(p.y - (-0.05), p.x - 0.42);
    if (p.x > 0.45 && fan_angle > -0.05 && fan_angle < 0.5) {
      const double band = (fan_angle + 0.05) / 0.55 * 3;
      return band < 1 ? 0.58 : band < 2 ? 0.44 : 0.3;
    }
    return 0.0;
  });
}

}  // namespace

std::vector<uint8_t> MakeTitle() {
  // "SWIRL" in bold strokes across most of the picture; the value falls from
  // the top of the letters to their foot, so the word rises into view as the
  // fade drops.
  const double stroke = 2.6, tracking = 1.9;
  const double cap = 10 * 148 / StrokeText::Width("SWIRL", 10, stroke, tracking);
  const StrokeText text("SWIRL", cap, stroke, 80, 50 + cap / 2, tracking);
  std::vector<uint8_t> out(kWidth * kHeight, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (text.Distance(x + 0.5, y + 0.5) > 0) continue;
      const double t = Clamp01((y - text.Top()) / (text.Bottom() - text.Top()));
      out[y * kWidth + x] = QuantiseLevels(1.0 - 0.55 * t, 8, 15);
    }
  }
  return out;
}

std::vector<uint8_t> MakeEmblem(int entry) {
  switch (entry) {
    case entry::kMoonEmblem: return Crescent();
    case entry::kStarEmblem: return CompassStar();
    case entry::kSunEmblem: return Sun();
    case entry::kSpiralEmblem: return Spiral();
    case entry::kRosetteEmblem: return Rosette();
    case entry::kOrbitsEmblem: return Orbits();
    case entry::kPrismEmblem: return Prism();
    default: return std::vector<uint8_t>(kWidth * kHeight, 0);
  }
}

std::string EmblemName(int entry) {
  switch (entry) {
    case entry::kMoonEmblem: return "emblem: crescent moon";
    case entry::kStarEmblem: return "emblem: eight-pointed star";
    case entry::kSunEmblem: return "emblem: sun";
    case entry::kSpiralEmblem: return "emblem: spiral";
    case entry::kRosetteEmblem: return "emblem: rosette";
    case entry::kOrbitsEmblem: return "emblem: orbits";
    case entry::kPrismEmblem: return "emblem: prism";
    default: return "";
  }
}

}  // namespace swirl::content
