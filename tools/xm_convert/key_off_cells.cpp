// Key offs on instruments without a volume envelope. In XM such a key off
// silences the note at once (and starts the instrument's fadeout); in the
// player a key off only starts the fadeout, whose first step comes a tick
// later. The cell is given the silence itself: a volume of 0 on the key
// off's tick.
#include <map>
#include <tuple>

#include "tools/xm_convert/conversion_parts.h"

namespace swirl::xm {
namespace {

bool HasVolumeEnvelope(const Instrument& inst) {
  return (inst.Volume.Flags & kEnvelopeOn) && inst.Volume.PointCount > 0;
}

// What a channel's instruments at one cell are, over every time the order
// list plays it.
struct Seen {
  bool without_envelope = false;
  bool with_envelope = false;
};

}  // namespace

KeyOffMapping MapKeyOff(mxm::Cell& cell) {
  const bool key_off_note = cell.Note == kKeyOff;
  if (key_off_note) {
    // With an instrument number the note goes on at the instrument's
    // volume while it fades, as in XM; that is the player's own key off.
    if (cell.Instrument != 0) return KeyOffMapping::kUnchanged;
    if (vol::SetsVolume(cell.Volume)) {
      return KeyOffMapping::kUnchanged;  // the volume column's volume wins, as in XM
    }
    if (cell.Volume == 0) {
      cell.Volume = vol::SetVolumeByte(0);  // on the row's first tick
      return KeyOffMapping::kVolumeColumn;
    }
    if (cell.Effect == 0 && cell.Parameter == 0) {
      cell.Effect = fx::kSetVolume;
      cell.Parameter = 0;
      return KeyOffMapping::kEffect;
    }
    return KeyOffMapping::kNoRoom;
  }
  // Kxx: the key off comes at tick xx, where a note cut silences the note
  // just as well. K00 does nothing in the player; a tick past 15 is left
  // as it is (the note cut counts ticks in a nibble).
  if (cell.Effect == fx::kKeyOff && cell.Parameter != 0 && cell.Parameter <= 15) {
    cell.Effect = fx::kNoteCut;
    return KeyOffMapping::kEffect;
  }
  return KeyOffMapping::kUnchanged;
}

void KeepKeyOffMeaning(const Module& xm, mxm::Module& m, WarningLog& log) {
  // Which instruments each key off cell meets, following the order list
  // (each channel keeps the last instrument number it was given).
  std::map<std::tuple<uint32_t, uint32_t, uint32_t>, Seen> cells;
  ForEachPlayedCell(xm, [&](uint32_t p, uint32_t r, uint32_t c, const Cell& cell, uint32_t instrument) {
    const bool key_off = cell.Note == kKeyOff || (cell.Effect == fx::kKeyOff && cell.Parameter != 0);
    if (!key_off || instrument == 0 || instrument > xm.Instruments.size()) return;
    const Instrument& inst = xm.Instruments[instrument - 1];
    if (inst.Samples.empty()) return;
    Seen& seen = cells[{p, r, c}];
    (HasVolumeEnvelope(inst) ? seen.with_envelope : seen.without_envelope) = true;
  });
  for (const auto& [at, seen] : cells) {
    const auto [p, r, c] = at;
    if (!seen.without_envelope) continue;
    const std::string where = Format("pattern %u row %u channel %u", p, r, c);
    if (seen.with_envelope) {
      log.Add(where,
              "the key off meets instruments with and without a volume envelope; it only "
              "releases the key (a note without envelope falls silent a tick late)");
      continue;
    }
    if (p >= m.Patterns.size() || r >= m.Patterns[p].Rows() || c >= m.Patterns[p].Channels()) continue;
    if (MapKeyOff(m.Patterns[p].At(r, c)) == KeyOffMapping::kNoRoom) {
      log.Add(where,
              "the key off has no room for a volume of 0 (volume column and effect both "
              "used); the note fades with its instrument's fadeout instead of falling silent");
    }
  }
}

}  // namespace swirl::xm
