#pragma once
// Converts an XM module into an MXM module that the player plays as the XM's
// author meant: header, order list, patterns packed per channel with the
// effect letters mapped to the player's effect numbers, instruments with
// their keymaps, envelopes turned into segment lengths, auto-vibrato and
// fadeout, and samples laid out for card memory.
//
// Whatever the player cannot express is converted to the nearest thing it
// can (or left out) and reported as a warning that names the pattern, row
// and channel, or the instrument and sample. The result depends on nothing
// but the input, so the same XM always gives the same bytes.
#include <string>
#include <vector>

#include "tools/mxm_writer/mxm_writer.h"
#include "tools/xm/xm_module.h"
#include "tools/xm_convert/pitch_tuning.h"

namespace swirl::xm {

struct ConvertOptions {
  bool DeltaCoded = false;  // store the sample data as differences
  // Raise the rate of samples that play low and bias their pitch offsets so
  // that the played notes sound at their pitch (see pitch_tuning.h).
  bool TunePitch = true;
  // The voices the card runs for the module. The card's frequency value for
  // a pitch grows with the number of active voices, so with more voices its
  // steps are finer: at 32 voices a note is held 2.3 times as closely to its
  // pitch as at 14. The module gets this many channels, the XM's own and
  // empty ones after them (an empty channel costs no module bytes, only the
  // player's time at each tick); never fewer than the XM has. 0 keeps the
  // XM's channel count.
  uint32_t Voices = kDefaultVoices;
  static constexpr uint32_t kDefaultVoices = 32;
};

struct Warning {
  std::string Where;  // "pattern 3 row 12 channel 5", "instrument 2 sample 0", "order 7", ...
  std::string What;   // what was changed or left out
};

struct ConvertResult {
  mxm::Module Module;
  std::vector<Warning> Warnings;
  std::vector<SamplePitch> Pitch;  // per played sample, when the pitch is tuned
};

ConvertResult ConvertToMxm(const Module& xm, const ConvertOptions& options = {});

// Why a written module will not play: larger than the production's module
// buffer or than card memory, by how much, and the largest samples. Empty
// when it fits. `written` is WriteModule's result for `module`.
std::string FitProblem(const mxm::Module& module, const mxm::WriteResult& written);

// The pitch report, one line per played sample: its factor and bias and the
// cents error of its notes before and after.
std::string PitchReport(const std::vector<SamplePitch>& pitch);

}  // namespace swirl::xm
