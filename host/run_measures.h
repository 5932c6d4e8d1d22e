#pragma once
// Figures of each run of the production, taken from one frame per tick: how
// bright and how colourful it is, how much of it is black or clipped white,
// and how smoothly it moves. The contact sheet prints them as a table.
#include <cstdint>
#include <string>
#include <vector>

namespace swirl {

// The mean absolute difference of two 320x200 RGB frames, over all three
// channels, on the 0..255 scale.
double FrameDifference(const uint8_t* a, const uint8_t* b);

// How unevenly a run moves: the 98th percentile of its frame-to-frame
// differences less three times their median. Continuous motion, slow or
// fast, keeps it small; a backdrop that moves in steps between still frames
// makes it large. 0 for fewer than two differences.
double Judder(std::vector<double> differences);

// The largest one-frame flash in a series of mean luminances: a frame that is
// brighter than both its neighbours by at least this much (the smaller of its
// two rises). A level that rises and stays is no flash. 0 for fewer than
// three frames.
double LargestFlash(const std::vector<double>& luminance);

class RunMeasures {
 public:
  // Adds the next frame of the run (320x200 RGB).
  void Add(const uint8_t* rgb);

  int frames() const { return frames_; }
  double MeanLuminance() const;  // 0..255, Rec. 601 weights
  double MeanSaturation() const;  // 0..1, (max - min) / max per pixel
  double NearBlackShare() const;  // pixels with luminance below 16
  // Pixels of rows 0..197 (the two rows below are black in every scene) at
  // exactly 0 on every channel, over the whole picture and on its border
  // (rows 0 and 197, columns 0 and 319).
  double PureBlackShare() const;
  double BorderBlackShare() const;
  double ClippedShare() const;  // pixels at 245 or more on every channel
  double MedianDifference() const;
  double LargestDifference() const;
  double judder() const { return Judder(differences_); }
  // The largest one-tick flash of mean luminance (LargestFlash).
  double shimmer() const { return LargestFlash(luminances_); }
  // The share of frames a 60-frames-per-second display shows unchanged: it
  // shows every tick's frame at least once, so a changed frame there is a
  // tick whose frame differs from the one before, and the rest repeat.
  double RepeatedShareAt60() const;
  int black_frames() const { return black_frames_; }  // every pixel below luminance 16
  int white_frames() const { return white_frames_; }  // 97 % of pixels 240 or more in every channel

 private:
  int frames_ = 0;
  double saturation_ = 0, near_black_ = 0, pure_black_ = 0, border_black_ = 0, clipped_ = 0;
  int black_frames_ = 0, white_frames_ = 0;
  std::vector<double> luminances_;
  std::vector<double> differences_;
  std::vector<uint8_t> previous_;
};

// The table of all runs as Markdown, one row per run that has frames.
std::string MeasuresTable(const std::vector<RunMeasures>& runs);

}  // namespace swirl
