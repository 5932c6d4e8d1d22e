// E5y (set fine tune) carried as a fine portamento on the note's row.
//
// The player keeps no fine tune of its own per note: a sample's pitch offset
// holds it. A note with E5y plays in XM with fine tune 16 y - 128 in place of
// its sample's; the same pitch is reached by moving the note's period on its
// own row, which the fine portamento commands do before the note sounds. The
// period then stays until the channel's next note, as the XM's fine tune does.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "music/pitch_curve.h"
#include "tools/xm_convert/conversion_parts.h"

namespace swirl::xm {
namespace {

// The period the player computes for a note on a sample of pitch offset
// `offset` (1/256 semitone), before clamping.
int32_t PlayerPeriod(uint8_t note, int32_t offset, bool linear) {
  const int32_t period = static_cast<int16_t>(static_cast<uint16_t>(0x3000 - ((note - 1) * 256 + offset)));
  return linear ? period : static_cast<int32_t>(PitchCurve(-period));
}

// The fine portamento that moves a period by nearest `change`: extra fine
// steps of 4 or fine steps of 16, whichever lands closer.
void MoveBy(int32_t change, mxm::Cell& out) {
  out.Effect = 0;
  out.Parameter = 0;
  const int32_t size = std::abs(change);
  const int32_t extra = std::min(15, (size + 2) / 4), fine = std::min(15, (size + 8) / 16);
  const bool up = change < 0;  // a smaller period is a higher pitch
  if (std::abs(size - 4 * extra) <= std::abs(size - 16 * fine)) {
    if (extra == 0) return;
    out.Effect = fx::kExtraFinePortamento;
    out.Parameter = fx::Parameter(up ? fx::extra_fine::kUp : fx::extra_fine::kDown, static_cast<uint8_t>(extra));
  } else {
    out.Effect = up ? fx::kFinePortamentoUp : fx::kFinePortamentoDown;
    out.Parameter = static_cast<uint8_t>(fine);
  }
}

}  // namespace

void CarryFineTune(const Module& xm, mxm::Module& m, WarningLog& log) {
  std::vector<uint32_t> instrument(xm.Channels, 0);
  std::vector<bool> done(m.Patterns.size(), false);
  for (const uint8_t p : xm.Orders) {
    if (p >= xm.Patterns.size() || p >= m.Patterns.size()) continue;
    const Pattern& in = xm.Patterns[p];
    mxm::Pattern& out = m.Patterns[p];
    const bool first = !done[p];
    done[p] = true;
    for (uint32_t r = 0; r < in.Rows() && r < out.Rows(); ++r) {
      for (uint32_t c = 0; c < in.Channels() && c < xm.Channels; ++c) {
        const Cell& cell = in.At(r, c);
        if (cell.Instrument != 0) instrument[c] = cell.Instrument;
        mxm::Cell& to = out.At(r, c);
        if (!first || to.Effect != fx::kFineTune) continue;
        const uint8_t y = to.Parameter;
        const std::string where = Format("pattern %u row %u channel %u", p, r, c);
        to.Effect = 0;
        to.Parameter = 0;
        const bool portamento = vol::Command(cell.Volume) == vol::kTonePortamento;
        if (cell.Note < 1 || cell.Note > 96 || portamento || instrument[c] < 1 ||
            instrument[c] > xm.Instruments.size() || instrument[c] > m.Instruments.size()) {
          log.Add(where, Format("E5%X (set fine tune) acts only with a note that starts; dropped", y));
          continue;
        }
        const Instrument& xi = xm.Instruments[instrument[c] - 1];
        const mxm::Instrument& mi = m.Instruments[instrument[c] - 1];
        const uint8_t s = xi.Keymap[cell.Note - 1];
        if (s >= xi.Samples.size() || s >= mi.Samples.size()) continue;
        // Fine tune in 1/128 semitone, the pitch offset in 1/256.
        const int32_t change_offset = 2 * ((16 * y - 128) - xi.Samples[s].FineTune);
        const int32_t offset = mi.Samples[s].PitchOffset;
        const int32_t change = PlayerPeriod(cell.Note, offset + change_offset, m.LinearPitch) -
                               PlayerPeriod(cell.Note, offset, m.LinearPitch);
        MoveBy(change, to);
        if (std::abs(change) > 15 * 16 + 8) {
          const double cents = 100.0 * std::abs(change_offset) / 256 * (std::abs(change) - 15 * 16) / std::abs(change);
          log.Add(where, Format("E5%X (set fine tune) moves the note further than a fine portamento "
                                "reaches; it plays %.0f cents off",
                                y, cents));
        }
      }
    }
  }
}

}  // namespace swirl::xm
