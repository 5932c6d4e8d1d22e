#pragma once
// The tune's instruments, in the order of their XM instrument numbers. The
// order also places the samples in card memory (8-bit ones first, then the
// 16-bit ones in this order, none crossing a 256 KB bank): the bell comes
// before the pluck so that it still fits the first bank.
#include <cstdint>
#include <vector>

#include "tools/xm/xm_module.h"

namespace swirl::compose {

enum Instrument : uint8_t {
  kKick = 1,
  kSnare,
  kClap,
  kClosedHat,
  kOpenHat,
  kCrash,
  kTom,
  kSawBass,
  kSubBass,
  kWarmPad,
  kGlassPad,
  kLead,
  kBell,
  kPluck,
  kNoise,
  kInstrumentCount = kNoise,
};

std::vector<xm::Instrument> MakeInstruments();

// The relative note and fine tune (1/128 semitone) that make a cycle of
// `cycle` sample values sound at each note's pitch.
struct SamplePitch {
  int8_t RelativeNote;
  int8_t FineTune;
};
SamplePitch PitchOfCycle(double cycle);

}  // namespace swirl::compose
