/*
 * Turns the frames of a run into figures as they arrive. Add folds each picture's averages into
 * running sums, and keeps its mean luminance and its difference from the frame before as two
 * series. The getters divide the sums by the frame count or take medians, peaks and flashes from
 * the series, and give 0 before the first frame. Frames must be added in show order, since
 * neighbours are compared.
 */
#include "host/run_measures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "music/music_timer.h"
#include "platform/machine.h"

namespace swirl {

namespace {
constexpr int kWidth = 320, kHeight = 200;
constexpr size_t kPixels = size_t{kWidth} * kHeight;
// Rows 198 and 199 are black in every scene; the black figures leave them out.
constexpr int kShownRows = 198;
constexpr size_t kShownPixels = size_t{kWidth} * kShownRows;
// Two full rows and two columns without their corners: 640 + 392 = 1032 pixels.
constexpr size_t kBorderPixels = 2 * kWidth + 2 * (kShownRows - 2);
constexpr int kClipped = 245;
constexpr double kTicksPerSecond = static_cast<double>(Machine::kTimerHz) / kFixedTickLength;
constexpr double kDisplayRate = 60;

bool PureBlack(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }
}  // namespace

double FrameDifference(const uint8_t* a, const uint8_t* b) {
  uint64_t sum = 0;
  for (size_t i = 0; i < kPixels * 3; ++i) sum += static_cast<uint64_t>(std::abs(a[i] - b[i]));
  return static_cast<double>(sum) / (kPixels * 3);
}

double Judder(std::vector<double> d) {
  if (d.empty()) return 0;
  std::sort(d.begin(), d.end());
  // Takes the nearest rank in the sorted values: of 101 differences, 0.98 picks index 98 and 0.5
  // picks index 50. The result can fall below zero: steady differences of 4 give 4 - 12 = -8.
  auto at = [&](double q) { return d[static_cast<size_t>(q * static_cast<double>(d.size() - 1) + 0.5)]; };
  return at(0.98) - 3 * at(0.5);
}

double LargestFlash(const std::vector<double>& l) {
  double largest = 0;
  // Means of 10, 50, 30 give min(40, 20) = 20, while a lasting step of 10, 50, 50 gives 0. Writing
  // i + 1 < size keeps an empty series from wrapping the unsigned bound.
  for (size_t i = 1; i + 1 < l.size(); ++i) largest = std::max(largest, std::min(l[i] - l[i - 1], l[i] - l[i + 1]));
  return largest;
}

void RunMeasures::Add(const uint8_t* rgb) {
  double luminance = 0, saturation = 0;
  size_t near_black = 0, white = 0, clipped = 0, pure_black = 0, border_black = 0;
  for (size_t i = 0; i < kPixels; ++i) {
    const uint8_t* p = rgb + 3 * i;
    const int r = p[0], g = p[1], b = p[2];
    const double y = 0.299 * r + 0.587 * g + 0.114 * b;
    luminance += y;
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    // A black pixel would divide by zero; it counts as saturation 0.
    if (hi > 0) saturation += static_cast<double>(hi - lo) / hi;
    if (y < 16) ++near_black;
    if (lo >= 240) ++white;
    if (lo >= kClipped) ++clipped;
    if (i < kShownPixels && hi == 0) ++pure_black;
  }
  for (int x = 0; x < kWidth; ++x) {
    border_black += PureBlack(rgb + 3 * static_cast<size_t>(x));
    border_black += PureBlack(rgb + 3 * (static_cast<size_t>(kShownRows - 1) * kWidth + static_cast<size_t>(x)));
  }
  // Starts below the top row and stops above the last shown one, so that each corner is counted
  // once and the total matches kBorderPixels.
  for (int y = 1; y + 1 < kShownRows; ++y) {
    border_black += PureBlack(rgb + 3 * static_cast<size_t>(y) * kWidth);
    border_black += PureBlack(rgb + 3 * (static_cast<size_t>(y) * kWidth + kWidth - 1));
  }
  luminances_.push_back(luminance / kPixels);
  saturation_ += saturation / kPixels;
  near_black_ += static_cast<double>(near_black) / kPixels;
  pure_black_ += static_cast<double>(pure_black) / kShownPixels;
  border_black_ += static_cast<double>(border_black) / kBorderPixels;
  clipped_ += static_cast<double>(clipped) / kPixels;
  if (near_black == kPixels) ++black_frames_;
  // The 97 % test in whole numbers: at least 62,080 of the 64,000 pixels.
  if (white * 100 >= kPixels * 97) ++white_frames_;
  // Must come before previous_ is overwritten, or the frame would be compared with itself. The
  // first frame has no predecessor, so there is one difference fewer than frames.
  if (!previous_.empty()) differences_.push_back(FrameDifference(previous_.data(), rgb));
  previous_.assign(rgb, rgb + kPixels * 3);
  ++frames_;
}

double RunMeasures::MeanLuminance() const {
  double sum = 0;
  for (double l : luminances_) sum += l;
  return frames_ ? sum / frames_ : 0;
}
double RunMeasures::MeanSaturation() const { return frames_ ? saturation_ / frames_ : 0; }
double RunMeasures::NearBlackShare() const { return frames_ ? near_black_ / frames_ : 0; }
double RunMeasures::PureBlackShare() const { return frames_ ? pure_black_ / frames_ : 0; }
double RunMeasures::BorderBlackShare() const { return frames_ ? border_black_ / frames_ : 0; }
double RunMeasures::ClippedShare() const { return frames_ ? clipped_ / frames_ : 0; }

double RunMeasures::MedianDifference() const {
  if (differences_.empty()) return 0;
  // Works on a copy, because nth_element reorders its input and differences_ stays in time order.
  // An even count gives the upper middle value: 1, 2, 3, 4 gives 3.
  std::vector<double> d = differences_;
  std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2), d.end());
  return d[d.size() / 2];
}

double RunMeasures::LargestDifference() const {
  return differences_.empty() ? 0 : *std::max_element(differences_.begin(), differences_.end());
}

double RunMeasures::RepeatedShareAt60() const {
  if (differences_.empty()) return 0;
  const auto changed = std::count_if(differences_.begin(), differences_.end(), [](double d) { return d > 0; });
  // The display frames that fit in the time the differences span. If ticks came 30 a second, 300
  // differences would last 10 seconds, or 600 display frames; with 150 of them changed, 75 % would
  // be repeats. The floor of 0 covers more changes than the display has frames.
  const double shown = static_cast<double>(differences_.size()) * kDisplayRate / kTicksPerSecond;
  return std::max(0.0, 1 - static_cast<double>(changed) / shown);
}

std::string MeasuresTable(const std::vector<RunMeasures>& runs) {
  std::string out =
      "| run | frames | luminance | saturation | near black | pure black | black border | clipped | "
      "median difference | largest difference | judder | shimmer | repeated at 60 fps | black frames | "
      "white frames |\n|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  char line[256];
  for (size_t r = 0; r < runs.size(); ++r) {
    const RunMeasures& m = runs[r];
    // A run without frames gets no row, but the others keep their numbers, which come from the
    // position in the vector.
    if (m.frames() == 0) continue;
    std::snprintf(line, sizeof(line),
                  "| %zu | %d | %.0f | %.2f | %.0f %% | %.1f %% | %.1f %% | %.1f %% | %.1f | %.1f | %.1f | %.1f | "
                  "%.0f %% | %d | %d |\n",
                  r + 1, m.frames(), m.MeanLuminance(), m.MeanSaturation(), 100 * m.NearBlackShare(),
                  100 * m.PureBlackShare(), 100 * m.BorderBlackShare(), 100 * m.ClippedShare(), m.MedianDifference(),
                  m.LargestDifference(), m.judder(), m.shimmer(), 100 * m.RepeatedShareAt60(), m.black_frames(),
                  m.white_frames());
    out += line;
  }
  return out;
}

}  // namespace swirl
