#pragma once
// The parts of the XM conversion, shared between its files.
#include <cstdint>
#include <string>
#include <vector>

#include "common/text_format.h"
#include "music/effect_commands.h"
#include "music/volume_commands.h"
#include "tools/mxm_writer/mxm_writer.h"
#include "tools/xm/xm_module.h"
#include "tools/xm_convert/convert_xm.h"

namespace swirl::xm {

// Collects warnings in the order they arise.
class WarningLog {
 public:
  explicit WarningLog(std::vector<Warning>& out) : out_(out) {}
  void Add(std::string where, std::string what) { out_.push_back({std::move(where), std::move(what)}); }

 private:
  std::vector<Warning>& out_;
};

// Calls `visit(p, r, c, cell, instrument)` for every cell, following the
// order list, where `instrument` is the last instrument number channel `c`
// was given (0 while it has none).
template <typename Visit>
void ForEachPlayedCell(const Module& xm, Visit&& visit) {
  std::vector<uint32_t> instrument(xm.Channels, 0);
  for (const uint8_t p : xm.Orders) {
    if (p >= xm.Patterns.size()) continue;
    const Pattern& pattern = xm.Patterns[p];
    for (uint32_t r = 0; r < pattern.Rows(); ++r) {
      for (uint32_t c = 0; c < pattern.Channels() && c < xm.Channels; ++c) {
        const Cell& cell = pattern.At(r, c);
        if (cell.Instrument != 0) instrument[c] = cell.Instrument;
        visit(p, r, c, cell, instrument[c]);
      }
    }
  }
}

// An XM pan (0 left, 128 centre, 255 right) as the player's pan value, so
// that XM's centre lands on the card's centre position and both extremes
// stay extreme.
uint8_t MapPan(uint8_t xm_pan);
// The nibble of a volume-column or E8 panning command (the player sets 17 x)
// that lands on the card position of the mapped XM pan 16 x.
uint8_t MapPanNibble(uint8_t x);

// One XM cell as an MXM cell: the note and instrument checked against
// `instrument_limit` (the highest instrument number the MXM module holds),
// the volume byte kept where the player means the same by it, and the effect
// mapped to the player's effect number. What is changed or dropped is
// reported at `where`.
mxm::Cell MapCell(const Cell& cell, uint32_t instrument_limit, const std::string& where, WarningLog& log);

// True when the cell's effect (portamentos, vibratos, fine portamentos) or,
// without an extended command, its volume-column command (vibrato, tone
// portamento) moves the period: in Amiga-style periods such a move depends
// on the sample's rate.
bool SlidesInPeriodUnits(const Cell& c);

// True when the volume-column command of this byte keeps running on the
// ticks of a row (slides, vibrato, tone portamento).
bool VolumeCommandHasTickPart(uint8_t volume);

// All of a module's patterns as MXM patterns. `played` marks the patterns the
// order list plays; the others become one empty row. Rows after a volume-column
// command that runs on ticks get an entry that ends it.
std::vector<mxm::Pattern> ConvertPatterns(const Module& xm, const std::vector<bool>& played, uint32_t instrument_limit,
                                          WarningLog& log);

// Every E5y (set fine tune) of the converted patterns of `m` as a fine
// portamento on its note's row that moves the period where the XM's fine
// tune puts it, from the samples' final pitch offsets; E5y without a note
// that starts is dropped with a warning.
void CarryFineTune(const Module& xm, mxm::Module& m, WarningLog& log);

// How a key off on an instrument without volume envelope is given its
// silence.
enum class KeyOffMapping {
  kUnchanged,     // nothing to add: an instrument number or a volume beside it
  kVolumeColumn,  // volume column 0x10 (volume 0 on the row's first tick)
  kEffect,        // C00 beside a key off note, or ECx in place of Kxx
  kNoRoom,        // volume column and effect are both taken
};

// Gives one converted cell that releases the key of an instrument without
// volume envelope the volume of 0 that XM sets at once.
KeyOffMapping MapKeyOff(mxm::Cell& cell);

// Every key off of the converted patterns of `m` that plays on an instrument
// without volume envelope (following the order list) silences its note on
// its own tick, as in XM; cells without room are reported.
void KeepKeyOffMeaning(const Module& xm, mxm::Module& m, WarningLog& log);

// Appends to the values of a sample without loop that ends off zero a short
// straight fade to 0 (32 values), so that the voice falls silent at its end;
// nothing when that would make it longer than `limit` values.
void AppendEndFade(std::vector<int16_t>& data, size_t limit);

// An instrument and its samples. `number` is 1-based, for messages.
mxm::Instrument ConvertInstrument(const Instrument& inst, uint32_t number, WarningLog& log);

// An instrument that has no samples: every note starts nothing.
mxm::Instrument EmptyInstrument();

// One envelope as segment lengths; `neutral` is the value that changes
// nothing (64 volume, 32 panning) and `kind` names it in messages.
mxm::Envelope ConvertEnvelope(const Envelope& envelope, uint16_t neutral, const std::string& where, const char* kind,
                              WarningLog& log);

}  // namespace swirl::xm
