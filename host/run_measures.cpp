/*
 * Gathers figures from the 320x200 RGB frames of a run and prints them as a Markdown table. Add()
 * keeps sums of per-frame averages, which the Mean and Share getters divide by the frame count,
 * and a copy of the last frame to compare the next one with. The differences are kept one by one,
 * because the judder needs them sorted.
 */
#include "host/run_measures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace swirl {

namespace {
constexpr size_t kPixels = 320 * 200;
}

double FrameDifference(const uint8_t* a, const uint8_t* b) {
  uint64_t sum = 0;
  // The bytes are promoted to int before the subtraction, so a negative difference does not wrap.
  for (size_t i = 0; i < kPixels * 3; ++i) sum += static_cast<uint64_t>(std::abs(a[i] - b[i]));
  return static_cast<double>(sum) / (kPixels * 3);
}

double Judder(std::vector<double> d) {
  if (d.empty()) return 0;
  std::sort(d.begin(), d.end());
  // Picks the nearest rank in the sorted list: of 11 values, 0.98 takes index 10 and 0.5 takes
  // index 5.
  auto at = [&](double q) { return d[static_cast<size_t>(q * static_cast<double>(d.size() - 1) + 0.5)]; };
  return at(0.98) - 3 * at(0.5);
}

void RunMeasures::Add(const uint8_t* rgb) {
  double luminance = 0, saturation = 0;
  size_t near_black = 0;
  size_t white = 0;
  for (size_t i = 0; i < kPixels; ++i) {
    const int r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
    const double y = 0.299 * r + 0.587 * g + 0.114 * b;
    luminance += y;
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    // A pure black pixel counts as saturation 0, which also avoids dividing by zero.
    if (hi > 0) saturation += static_cast<double>(hi - lo) / hi;
    if (y < 16) ++near_black;
    if (lo >= 240) ++white;
  }
  luminance_ += luminance / kPixels;
  saturation_ += saturation / kPixels;
  near_black_ += static_cast<double>(near_black) / kPixels;
  if (near_black == kPixels) ++black_frames_;
  // In whole numbers: 62080 of the 64000 pixels are enough.
  if (white * 100 >= kPixels * 97) ++white_frames_;
  // The first frame has nothing before it, so n frames give n - 1 differences.
  if (!previous_.empty()) differences_.push_back(FrameDifference(previous_.data(), rgb));
  previous_.assign(rgb, rgb + kPixels * 3);
  ++frames_;
}

double RunMeasures::MeanLuminance() const { return frames_ ? luminance_ / frames_ : 0; }
double RunMeasures::MeanSaturation() const { return frames_ ? saturation_ / frames_ : 0; }
double RunMeasures::NearBlackShare() const { return frames_ ? near_black_ / frames_ : 0; }
double RunMeasures::LargestDifference() const {
  return differences_.empty() ? 0 : *std::max_element(differences_.begin(), differences_.end());
}

std::string MeasuresTable(const std::vector<RunMeasures>& runs) {
  std::string out =
      "| run | frames | luminance | saturation | near black | largest difference | judder | black frames | "
      "white frames |\n|---|---|---|---|---|---|---|---|---|\n";
  char line[160];
  for (size_t r = 0; r < runs.size(); ++r) {
    const RunMeasures& m = runs[r];
    // A run without frames gets no row, but the later ones keep their numbers.
    if (m.frames() == 0) continue;
    std::snprintf(line, sizeof(line), "| %zu | %d | %.0f | %.2f | %.0f %% | %.1f | %.1f | %d | %d |\n", r + 1,
                  m.frames(), m.MeanLuminance(), m.MeanSaturation(), 100 * m.NearBlackShare(), m.LargestDifference(),
                  m.judder(), m.black_frames(), m.white_frames());
    out += line;
  }
  return out;
}

}  // namespace swirl
