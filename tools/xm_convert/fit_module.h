#pragma once
// Making a converted module fit the production's module buffer and card
// memory. The pitch raises go first: the converter already keeps them to
// the room there is, so a module that does not fit has given back every
// raise. Then the largest samples are stored at half their rate, one
// halving at a time, until the module fits.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mxm_writer/mxm_writer.h"
#include "tools/xm/xm_module.h"
#include "tools/xm_convert/convert_xm.h"

namespace swirl::xm {

// One sample stored at a lower rate.
struct LoweredSample {
  uint32_t Instrument = 0;  // 1-based
  uint32_t Sample = 0;      // 0-based
  uint32_t Halvings = 0;    // its rate is divided by 2 to this power
  uint32_t ValuesBefore = 0, ValuesAfter = 0;
  // The highest frequency the stored sample holds when it plays C-4
  // (half its rate there), before and after.
  double TopHzBefore = 0, TopHzAfter = 0;
  // The weighted mean pitch error of its notes, in cents (0 when the song
  // does not play it), before and after.
  double CentsBefore = 0, CentsAfter = 0;
  bool Played = false;
};

struct FitResult {
  ConvertResult Converted;
  mxm::WriteResult Written;
  std::string Problem;  // empty when the module fits
  std::vector<LoweredSample> Lowered;
  // Played samples the converter kept at a lower factor than their pitch
  // wanted, for want of room (the raises given back).
  std::vector<SamplePitch> GivenBack;
};

// Converts `xm` and, while the result is larger than the module buffer or
// card memory, halves the rate of the largest sample that can take it (not
// one started with a sample offset, whose offsets count values, nor, with
// Amiga-style periods, one slid in period units, whose slides would then
// move twice the pitch). `Problem` says why it could not fit, if it cannot.
FitResult FitModule(const Module& xm, const ConvertOptions& options);

// A sample's values at half the rate: each new value is the old one at its
// place weighted 2 against its neighbours' 1 (a gentle low-pass against
// aliasing), the loop points halved with it.
void HalveSampleRate(Sample& sample);

// The report of a fit: one line per lowered sample and per raise given back.
std::string FitReport(const FitResult& fit);

}  // namespace swirl::xm
