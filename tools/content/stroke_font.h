#pragma once
// A bold geometric monoline font drawn from strokes: every capital letter
// is a few straight lines and elliptic arcs on a cap height of 10 units,
// and text is the set of points within half a stroke width of them. It
// scales to any size, which the title and the full-size words need.
#include <string_view>
#include <vector>

namespace swirl::content {

struct StrokeSegment {
  double x0, y0, x1, y1;  // pixels, y downwards
};

// One laid-out line of text in picture coordinates.
class StrokeText {
 public:
  // `text` in capitals (unknown characters are blanks), with its baseline at
  // `baseline_y`, centred on `centre_x`. `cap_height` is in pixels; `stroke`
  // and `tracking` (the gap between letters) are in units of a tenth of it.
  // `slant` leans the letters right by that many pixels per pixel of height.
  StrokeText(std::string_view text, double cap_height, double stroke, double centre_x, double baseline_y,
             double tracking = 2.0, double slant = 0.0);

  // Distance from (x, y) to the nearest stroke's edge: negative inside a
  // stroke, positive outside.
  double Distance(double x, double y) const;

  // Distance to the nearest stroke's centre line.
  double CentreDistance(double x, double y) const;

  double Left() const { return left_; }
  double Right() const { return right_; }
  double Top() const { return top_; }
  double Bottom() const { return bottom_; }
  double HalfWidth() const { return half_width_; }

  // The width the text would take, in pixels, edges of strokes included.
  static double Width(std::string_view text, double cap_height, double stroke, double tracking = 2.0);

 private:
  struct Glyph {
    size_t first, count;            // its segments
    double left, right, top, bottom;  // bounds of its centre lines, pixels
  };
  std::vector<StrokeSegment> segments_;
  std::vector<Glyph> glyphs_;
  double half_width_ = 0;
  double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
};

}  // namespace swirl::content
