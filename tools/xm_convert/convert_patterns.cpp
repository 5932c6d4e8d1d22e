// XM patterns as MXM patterns.
#include <set>

#include "tools/xm_convert/conversion_parts.h"

namespace swirl::xm {
namespace {

constexpr uint8_t kPositionJump = 0x0B;
constexpr uint8_t kPatternBreak = 0x0D;

bool IsPatternLoop(const Cell& cell) {
  return cell.Effect == kEffectExtended && (cell.Parameter >> 4) == 6;
}

// True when, after row `row`, playback may continue anywhere but the next
// row of the same pattern.
bool RowMayLeave(const Pattern& pattern, uint32_t row) {
  if (row + 1 >= pattern.Rows()) return true;
  for (uint32_t c = 0; c < pattern.Channels(); ++c) {
    const Cell& cell = pattern.At(row, c);
    if (cell.Effect == kPositionJump || cell.Effect == kPatternBreak) return true;
    if (IsPatternLoop(cell) && (cell.Parameter & 15) != 0) return true;
  }
  return false;
}

void MarkPresent(mxm::Pattern& pattern, uint32_t row, uint32_t channel) {
  if (row < pattern.Rows()) pattern.At(row, channel).Present = true;
}

}  // namespace

std::vector<mxm::Pattern> ConvertPatterns(const Module& xm, const std::vector<bool>& played,
                                          uint32_t instrument_limit, WarningLog& log) {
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
    for (uint32_t r = 0; r < in.Rows(); ++r) {
      for (uint32_t c = 0; c < channels; ++c) {
        const Cell& cell = in.At(r, c);
        if (cell.Empty()) continue;
        const std::string where = Format("pattern %u row %u channel %u", p, r, c);
        pattern.At(r, c) = MapCell(cell, instrument_limit, where, log);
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
    for (uint32_t r = 0; r < in.Rows(); ++r) {
      for (uint32_t c = 0; c < channels; ++c) {
        const Cell& cell = in.At(r, c);
        if (cell.Effect == kPatternBreak) {
          break_rows.insert(10u * (cell.Parameter >> 4) + (cell.Parameter & 15));
        }
        if (!VolumeCommandHasTickPart(out[p].At(r, c).Volume)) continue;
        MarkPresent(out[p], r + 1, c);
        if (!RowMayLeave(in, r)) continue;
        channels_leaving.insert(c);
        for (uint32_t q = 0; q < in.Rows(); ++q) {
          for (uint32_t k = 0; k < channels; ++k) {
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
