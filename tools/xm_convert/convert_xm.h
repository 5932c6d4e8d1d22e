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

namespace swirl::xm {

struct ConvertOptions {
  bool DeltaCoded = false;  // store the sample data as differences
};

struct Warning {
  std::string Where;  // "pattern 3 row 12 channel 5", "instrument 2 sample 0", "order 7", ...
  std::string What;   // what was changed or left out
};

struct ConvertResult {
  mxm::Module Module;
  std::vector<Warning> Warnings;
};

ConvertResult ConvertToMxm(const Module& xm, const ConvertOptions& options = {});

}  // namespace swirl::xm
