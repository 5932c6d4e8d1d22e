#pragma once
// Holding the notes a song plays close to their true pitch on the card.
//
// The card's frequency control value is coarse for a sample that plays low:
// the player truncates it and clears its bit 0, so at about 8,363 values a
// second one step is some 18 cents. For every sample the song plays, the
// converter may raise the sample's rate by 2 or 4 (with its pitch offset an
// octave or two higher to match), which makes the step that much finer, and
// may bias its pitch offset by a fraction of a semitone so that the
// truncation lands nearest rather than always below.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mxm_writer/mxm_writer.h"
#include "tools/xm/xm_module.h"

namespace swirl::xm {

struct SamplePitch {
  uint32_t Instrument = 0;  // 1-based
  uint32_t Sample = 0;      // 0-based
  uint32_t Factor = 1;      // the sample's rate is raised by this
  int Bias = 0;             // added to the pitch offset, 1/256 semitone
  uint32_t Notes = 0;       // distinct notes the song plays with it
  double Rows = 0;          // rows its notes sound over the song
  // Cents from the XM's pitch over the notes played: the note furthest off
  // (signed) and the mean distance weighted by how long each note sounds,
  // before (plain conversion) and after the tuning.
  double WorstBefore = 0, WorstAfter = 0;
  double MeanBefore = 0, MeanAfter = 0;
  uint8_t WorstNote = 0;    // the note furthest off after the tuning (1..96)
  std::string Limit;        // what kept the factor from going higher, if anything
};

// Chooses each played sample's factor and bias for the converted module `m`
// (whose samples are those of `xm` in the same places), resamples the
// samples and moves their pitch offsets. The module buffer and card memory
// are kept to: when they are short, the samples with the largest gains are
// raised first. Returns one entry per sample the song plays.
std::vector<SamplePitch> TunePitch(const Module& xm, mxm::Module& m);

// The pitch error, in cents, of note `note` (1..96) on a sample of pitch
// offset `pitch_offset` raised by `factor`, as the player sends it to the
// card, against the XM's pitch `xm_offset` (relative note x 256 + fine
// tune x 2). `min_period` and `max_period` are the module's limits.
double CardPitchCents(uint8_t note, int32_t pitch_offset, uint32_t factor, int32_t xm_offset,
                      bool linear, uint32_t voices, int32_t min_period, int32_t max_period);

}  // namespace swirl::xm
