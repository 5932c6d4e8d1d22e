/*
 * Lays out text as line segments and measures how far a point is from the strokes. The StrokeText
 * constructor looks up each character's strokes, cuts arcs into chords, and places everything in
 * output coordinates with y downwards, keeping a bounding box per glyph. Distance queries then use
 * those stored segments and boxes, not the font table. Width and the constructor must advance the
 * pen by the same rules, or the text will be off centre.
 */
#include "tools/content/stroke_font.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/content/content_math.h"

namespace swirl::content {
namespace {

// A stroke of a glyph in font units (cap height 10, y upwards): a line from
// (a, b) to (c, d), or an elliptic arc around (a, b) with radii c and d from
// angle e to angle f in degrees (anticlockwise when f > e).
struct Stroke {
  char type = 'L';  // 'L' or 'A'
  double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
};

// The width is what the pen advances by before spacing is added; it is 0 for a single upright such
// as 'I', whose visible thickness comes from the stroke alone.
struct GlyphShape {
  char ch;
  double width;  // extent of the centre lines
  std::vector<Stroke> strokes;
};

// Built once on first use and kept, so pointers from FindGlyph stay valid. Dots are strokes just
// 0.01 tall, which show as round spots of the stroke's width.
const std::vector<GlyphShape>& Glyphs() {
  static const std::vector<GlyphShape> glyphs = {
      {'A', 7.0, {{'L', 0, 0, 3.5, 10}, {'L', 3.5, 10, 7, 0}, {'L', 1.5, 3.6, 5.5, 3.6}}},
      {'B', 6.4,
       {{'L', 0, 0, 0, 10}, {'L', 0, 10, 3.5, 10}, {'A', 3.5, 7.5, 2.5, 2.5, 90, -90}, {'L', 3.5, 5, 0, 5},
        {'L', 0, 5, 3.9, 5}, {'A', 3.9, 2.5, 2.5, 2.5, 90, -90}, {'L', 3.9, 0, 0, 0}}},
      {'C', 7.0, {{'A', 4.2, 5, 4.2, 5, 48, 312}}},
      {'D', 7.0, {{'L', 0, 0, 0, 10}, {'L', 0, 10, 2.5, 10}, {'A', 2.5, 5, 4.5, 5, 90, -90}, {'L', 2.5, 0, 0, 0}}},
      {'E', 5.8, {{'L', 0, 0, 0, 10}, {'L', 0, 10, 5.8, 10}, {'L', 0, 5, 5.0, 5}, {'L', 0, 0, 5.8, 0}}},
      {'F', 5.8, {{'L', 0, 0, 0, 10}, {'L', 0, 10, 5.8, 10}, {'L', 0, 5, 5.0, 5}}},
      {'G', 8.2, {{'A', 4.2, 5, 4.2, 5, 48, 360}, {'L', 8.4, 5, 4.8, 5}}},
      {'H', 6.6, {{'L', 0, 0, 0, 10}, {'L', 6.6, 0, 6.6, 10}, {'L', 0, 5, 6.6, 5}}},
      {'I', 0.0, {{'L', 0, 0, 0, 10}}},
      {'J', 5.4, {{'L', 5.4, 10, 5.4, 3}, {'A', 2.7, 3, 2.7, 3, 0, -180}}},
      {'K', 6.4, {{'L', 0, 0, 0, 10}, {'L', 6.4, 10, 0, 3.4}, {'L', 2.3, 5.8, 6.6, 0}}},
      {'L', 5.5, {{'L', 0, 10, 0, 0}, {'L', 0, 0, 5.5, 0}}},
      {'M', 8.4, {{'L', 0, 0, 0, 10}, {'L', 0, 10, 4.2, 3}, {'L', 4.2, 3, 8.4, 10}, {'L', 8.4, 10, 8.4, 0}}},
      {'N', 6.8, {{'L', 0, 0, 0, 10}, {'L', 0, 10, 6.8, 0}, {'L', 6.8, 0, 6.8, 10}}},
      {'O', 9.0, {{'A', 4.5, 5, 4.5, 5, 0, 360}}},
      {'P', 6.3, {{'L', 0, 0, 0, 10}, {'L', 0, 10, 3.5, 10}, {'A', 3.5, 7.3, 2.8, 2.7, 90, -90}, {'L', 3.5, 4.6, 0, 4.6}}},
      {'Q', 9.0, {{'A', 4.5, 5, 4.5, 5, 0, 360}, {'L', 5.6, 2.4, 9, -0.6}}},
      {'R', 6.6,
       {{'L', 0, 0, 0, 10}, {'L', 0, 10, 3.5, 10}, {'A', 3.5, 7.3, 2.8, 2.7, 90, -90}, {'L', 3.5, 4.6, 0, 4.6},
        {'L', 3.2, 4.6, 6.6, 0}}},
      {'S', 6.6, {{'A', 3.3, 7.5, 3.3, 2.5, 35, 270}, {'A', 3.3, 2.5, 3.3, 2.5, 90, -145}}},
      {'T', 7.0, {{'L', 0, 10, 7, 10}, {'L', 3.5, 10, 3.5, 0}}},
      {'U', 6.6, {{'L', 0, 10, 0, 3.3}, {'A', 3.3, 3.3, 3.3, 3.3, 180, 360}, {'L', 6.6, 3.3, 6.6, 10}}},
      {'V', 7.4, {{'L', 0, 10, 3.7, 0}, {'L', 3.7, 0, 7.4, 10}}},
      {'W', 10.4, {{'L', 0, 10, 2.6, 0}, {'L', 2.6, 0, 5.2, 7}, {'L', 5.2, 7, 7.8, 0}, {'L', 7.8, 0, 10.4, 10}}},
      {'X', 6.8, {{'L', 0, 0, 6.8, 10}, {'L', 0, 10, 6.8, 0}}},
      {'Y', 7.2, {{'L', 0, 10, 3.6, 5}, {'L', 7.2, 10, 3.6, 5}, {'L', 3.6, 5, 3.6, 0}}},
      {'Z', 6.6, {{'L', 0, 10, 6.6, 10}, {'L', 6.6, 10, 0, 0}, {'L', 0, 0, 6.6, 0}}},
      {'.', 0.0, {{'L', 0, 0, 0, 0.01}}},
      {'-', 4.0, {{'L', 0, 5, 4, 5}}},
      {'!', 0.0, {{'L', 0, 10, 0, 3.6}, {'L', 0, 0, 0, 0.01}}},
      {' ', 3.0, {}},
  };
  return glyphs;
}

// Gives null for characters without a shape, lower-case letters among them; callers then advance
// 3.0 units, as for a space.
const GlyphShape* FindGlyph(char ch) {
  for (const GlyphShape& g : Glyphs()) {
    if (g.ch == ch) return &g;
  }
  return nullptr;
}

// Clamping t makes points past an end measure to that end, which rounds the stroke ends. A segment
// of no length is treated as a point.
double SegmentDistance(const StrokeSegment& s, double x, double y) {
  const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((x - s.x0) * dx + (y - s.y0) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy));
}

}  // namespace

// Takes cap_height in output units but stroke and tracking in font units. "HI" with cap height 10,
// stroke 1 and tracking 2 gives 6.6 + 3 + 0 for the centre lines, plus 1 for the half strokes at
// both ends: 10.6. Slant is not counted.
double StrokeText::Width(std::string_view text, double cap_height, double stroke, double tracking) {
  const double unit = cap_height / 10;
  double pen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const GlyphShape* g = FindGlyph(text[i]);
    pen += g ? g->width : 3.0;
    if (i + 1 < text.size()) pen += tracking + stroke;
  }
  return (pen + stroke) * unit;
}

StrokeText::StrokeText(std::string_view text, double cap_height, double stroke, double centre_x, double baseline_y,
                       double tracking, double slant) {
  const double unit = cap_height / 10;
  half_width_ = stroke * unit / 2;
  // The first centre line lies half a stroke inside the left edge. For the "HI" above centred on
  // 0, that is -5.3 + 0.5 = -4.8, and the 'I' lands at 4.8.
  const double origin_x = centre_x - Width(text, cap_height, stroke, tracking) / 2 + half_width_;
  auto place = [&](double pen, double ux, double uy, double& px, double& py) {
    // Slant moves a point sideways in proportion to its height above the baseline, so the baseline
    // stays put and the tops lean right when slant is positive.
    px = origin_x + (pen + ux) * unit + slant * uy * unit;
    py = baseline_y - uy * unit;
  };
  double pen = 0;
  left_ = top_ = std::numeric_limits<double>::max();
  right_ = bottom_ = std::numeric_limits<double>::lowest();
  for (size_t i = 0; i < text.size(); ++i) {
    const GlyphShape* g = FindGlyph(text[i]);
    // Records where this glyph's segments begin; the count is filled in once they have been added.
    Glyph glyph{segments_.size(), 0, std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
    if (g != nullptr) {
      for (const Stroke& s : g->strokes) {
        std::vector<std::pair<double, double>> points;
        if (s.type == 'L') {
          points = {{s.a, s.b}, {s.c, s.d}};
        } else {
          // Arcs become short chords: 48 per full turn.
          const int pieces = std::max(2, static_cast<int>(std::ceil(std::fabs(s.f - s.e) / 7.5)));
          // Both ends are included, so a half turn such as the bowl of 'D' makes 24 chords from 25
          // points.
          for (int k = 0; k <= pieces; ++k) {
            const double angle = (s.e + (s.f - s.e) * k / pieces) * kPi / 180;
            points.push_back({s.a + s.c * std::cos(angle), s.b + s.d * std::sin(angle)});
          }
        }
        for (size_t k = 0; k + 1 < points.size(); ++k) {
          StrokeSegment seg;
          place(pen, points[k].first, points[k].second, seg.x0, seg.y0);
          place(pen, points[k + 1].first, points[k + 1].second, seg.x1, seg.y1);
          segments_.push_back(seg);
          // The box encloses the placed centre lines, slant included but without the stroke's
          // thickness, as CentreDistance requires.
          glyph.left = std::min({glyph.left, seg.x0, seg.x1});
          glyph.right = std::max({glyph.right, seg.x0, seg.x1});
          glyph.top = std::min({glyph.top, seg.y0, seg.y1});
          glyph.bottom = std::max({glyph.bottom, seg.y0, seg.y1});
        }
      }
      pen += g->width;
    } else {
      pen += 3.0;
    }
    if (i + 1 < text.size()) pen += tracking + stroke;
    glyph.count = segments_.size() - glyph.first;
    // Spaces and unknown characters add no segments and are dropped, so an index into glyphs_ is
    // not an index into the text. Their infinite-like starting boxes also stay out of the overall
    // bounds.
    if (glyph.count > 0) {
      glyphs_.push_back(glyph);
      left_ = std::min(left_, glyph.left - half_width_);
      right_ = std::max(right_, glyph.right + half_width_);
      top_ = std::min(top_, glyph.top - half_width_);
      bottom_ = std::max(bottom_, glyph.bottom + half_width_);
    }
  }
  // With nothing to draw, the bounds collapse to 0 instead of keeping their extreme starting
  // values.
  if (glyphs_.empty()) left_ = right_ = top_ = bottom_ = 0;
}

double StrokeText::CentreDistance(double x, double y) const {
  double best = std::numeric_limits<double>::max();
  for (const Glyph& g : glyphs_) {
    // The distance to a glyph's bounding box bounds the distance to it.
    const double bx = std::max({g.left - x, 0.0, x - g.right});
    const double by = std::max({g.top - y, 0.0, y - g.bottom});
    // Skips a glyph whose box is no nearer than the best so far. On the first pass best * best
    // overflows to infinity, so that glyph is still measured.
    if (bx * bx + by * by >= best * best) continue;
    for (size_t k = g.first; k < g.first + g.count; ++k) best = std::min(best, SegmentDistance(segments_[k], x, y));
  }
  return best;
}

// Negative inside a stroke, zero on its edge. Text without any strokes yields a huge positive
// distance, so every point counts as outside.
double StrokeText::Distance(double x, double y) const { return CentreDistance(x, y) - half_width_; }

}  // namespace swirl::content
