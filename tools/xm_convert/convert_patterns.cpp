// XM patterns as MXM patterns.
#include <algorithm>
#include <set>

#include "tools/xm_convert/conversion_parts.h"

namespace swirl::xm {
namespace {

bool IsPatternLoop(const Cell& cell) {
  return cell.Effect == kEffectExtended && ExtendedCommandOf(cell.Parameter) == fx::ext::kPatternLoop;
}

// True when, after row `row`, playback may continue anywhere but the next
// row of the same pattern.
bool RowMayLeave(const Pattern& pattern, uint32_t row) {
  if (row + 1 >= pattern.Rows()) return true;
  for (uint32_t c = 0; c < pattern.Channels(); ++c) {
    const Cell& cell = pattern.At(row, c);
    if (cell.Effect == fx::kPositionJump || cell.Effect == fx::kPatternBreak) return true;
    if (IsPatternLoop(cell) && (cell.Parameter & 15) != 0) return true;
  }
  return false;
}

void MarkPresent(mxm::Pattern& pattern, uint32_t row, uint32_t channel) {
  if (row < pattern.Rows()) pattern.At(row, channel).Present = true;
}

// XM players start a delayed note with its sample's default volume; the
// player keeps the channel's volume for it. A delayed note with an
// instrument therefore gets the default volume in its volume column (set
// when the row is read, a few ticks before the note sounds).
void GiveDelayedNoteItsVolume(const Module& xm, mxm::Cell& cell, const std::string& where, WarningLog& log) {
  if (cell.Effect != fx::kNoteDelay || cell.Parameter == 0) return;
  if (cell.Note < 1 || cell.Note > 96) return;
  if (cell.Instrument < 1 || cell.Instrument > xm.Instruments.size()) return;
  const Instrument& inst = xm.Instruments[cell.Instrument - 1];
  const uint8_t s = inst.Keymap[cell.Note - 1];
  if (s >= inst.Samples.size()) return;
  if (vol::SetsVolume(cell.Volume)) return;
  if (cell.Volume != 0) {
    log.Add(where,
            "a delayed note keeps the channel's volume, since its volume column holds "
            "another command");
    return;
  }
  cell.Volume = vol::SetVolumeByte(std::min(inst.Samples[s].Volume, vol::kMaxVolume));
}

}  // namespace

std::vector<mxm::Pattern> ConvertPatterns(const Module& xm, const std::vector<bool>& played, uint32_t instrument_limit,
                                          WarningLog& log) {
  const uint32_t channels = xm.Channels;
  std::vector<mxm::Pattern> out;
  out.reserve(xm.Patterns.size());
  for (uint32_t p = 0; p < xm.Patterns.size(); ++p) {
    if (!played[p]) {
      out.emplace_back(1, channels);  // never played: one empty row keeps the number
      continue;
    }
    const Pattern& in = xm.Patterns[p];
    mxm::Pattern pattern(in.Rows(), channels);
    // A pattern built in code with fewer channels than the module is read
    // for the channels it has.
    const uint32_t stored = in.Channels() < channels ? in.Channels() : channels;
    for (uint32_t r = 0; r < in.Rows(); ++r) {
      for (uint32_t c = 0; c < stored; ++c) {
        const Cell& cell = in.At(r, c);
        if (cell.Empty()) continue;
        const std::string where = Format("pattern %u row %u channel %u", p, r, c);
        pattern.At(r, c) = MapCell(cell, instrument_limit, where, log);
        GiveDelayedNoteItsVolume(xm, pattern.At(r, c), where, log);
      }
    }
    out.push_back(std::move(pattern));
  }

  // In XM a volume-column command acts on its own row only; the player keeps
  // a channel's last command running until the channel's next entry. So the
  // row that follows such a command gets an entry for that channel (an empty
  // entry changes nothing else). Where playback may go elsewhere after the
  // row, every place it may go gets one: row 0 of each pattern, the rows
  // pattern breaks name, and the pattern-loop starts of the same pattern.
  std::set<uint32_t> channels_leaving;
  std::set<uint32_t> break_rows;
  for (uint32_t p = 0; p < out.size(); ++p) {
    if (!played[p]) continue;
    const Pattern& in = xm.Patterns[p];
    const uint32_t stored = in.Channels() < channels ? in.Channels() : channels;
    for (uint32_t r = 0; r < in.Rows(); ++r) {
      for (uint32_t c = 0; c < stored; ++c) {
        const Cell& cell = in.At(r, c);
        if (cell.Effect == fx::kPatternBreak) {
          break_rows.insert(10u * (cell.Parameter >> 4) + (cell.Parameter & 15));
        }
        if (!VolumeCommandHasTickPart(out[p].At(r, c).Volume)) continue;
        MarkPresent(out[p], r + 1, c);
        if (!RowMayLeave(in, r)) continue;
        channels_leaving.insert(c);
        for (uint32_t q = 0; q < in.Rows(); ++q) {
          for (uint32_t k = 0; k < stored; ++k) {
            if (IsPatternLoop(in.At(q, k)) && (in.At(q, k).Parameter & 15) == 0) {
              MarkPresent(out[p], q, c);
            }
          }
        }
      }
    }
  }
  for (uint32_t c : channels_leaving) {
    for (uint32_t p = 0; p < out.size(); ++p) {
      if (!played[p]) continue;
      MarkPresent(out[p], 0, c);
      for (uint32_t row : break_rows) MarkPresent(out[p], row, c);
    }
  }
  return out;
}

}  // namespace swirl::xm
