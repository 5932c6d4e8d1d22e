#include "tools/compose_tune/mix.h"

#include <cmath>

#include "tools/compose_tune/tune_plan.h"

namespace swirl::compose {
namespace {

constexpr int kCentrePan = 120;

int HeldVolume(double v) { return static_cast<int>(std::lround(std::fmin(64.0, std::fmax(0.0, v)))); }

}  // namespace

ChannelMix MixOf(uint32_t channel) {
  // The kick and the snares are near the top already and carry the beat in
  // the middle; the pads, strings, bells and echoes, which fill the field and
  // the middle of the spectrum, come up most and go wide. The lead and the
  // bass stay in the centre.
  switch (channel) {
    case kKickCh: return {1.07, 1.0};
    case kSnareCh: return {1.07, 1.0};
    case kHatCh: return {1.45, 1.6};
    case kPercCh: return {1.5, 1.5};
    case kBassCh: return {1.4, 1.0};
    case kPadCh1: case kPadCh2: case kPadCh3: return {3.2, 1.5};
    case kLeadCh: return {1.52, 1.0};
    case kEchoCh: return {3.0, 1.8};
    case kArpCh: return {1.45, 1.6};
    case kBellCh: return {2.4, 1.5};
    case kStringCh1: case kStringCh2: return {1.9, 1.8};
    case kFxCh: return {1.5, 1.0};
    case kCymbalCh: return {1.5, 1.3};
    default: return {1.0, 1.0};
  }
}

double SectionLevel(int run) {
  // The opening and the still images rest; the climax and the full themes
  // play at the top, so the tune rises and falls with the show.
  if (run <= 1) return 0.6;
  if (run <= 3) return 0.85;
  if (run == 4) return 0.7;  // the breath before the beat comes in
  if (run <= 9) return 1.0;
  if (run <= 14) return 0.92;
  if (run == 15) return 0.8;
  if (run <= 22) return 1.0;
  if (run == 23) return 0.75;
  if (run <= 27) return 0.95;
  if (run == 28) return 0.9;
  if (run <= 35) return 1.0;
  if (run <= 38) return 0.58;
  return 0.66;
}

void MixSheet(Score& sheet) {
  int run = 1;
  for (uint32_t row = 0; row < sheet.Rows(); ++row) {
    while (run < static_cast<int>(kRunCount) - 1 && row >= kRunStartRows[run]) ++run;
    // The last run's final chord fades out by fine volume steps written to
    // end at silence by its row, so its volumes stay as written.
    const bool last = run == static_cast<int>(kRunCount) - 1;
    const double level = last ? 1.0 : SectionLevel(run);
    for (uint32_t c = 0; c < kChannelCount; ++c) {
      ChannelMix mix = MixOf(c);
      if (last) mix.gain = 1.0;
      xm::Cell& cell = sheet.At(row, c);
      if (vol::SetsVolume(cell.Volume)) {
        const int v = cell.Volume - vol::SetVolumeByte(0);
        cell.Volume = SetVolume(HeldVolume(v * mix.gain * level));
      }
      if (cell.Effect == fx::kSetVolume) {
        cell.Parameter = static_cast<uint8_t>(HeldVolume(cell.Parameter * mix.gain * level));
      } else if (cell.Effect == fx::kSetPan) {
        const double pan = kCentrePan + (cell.Parameter - kCentrePan) * mix.width;
        cell.Parameter = static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, pan))));
      }
    }
  }
}

}  // namespace swirl::compose
