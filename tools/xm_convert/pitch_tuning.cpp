#include "tools/xm_convert/pitch_tuning.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "music/card_setting.h"
#include "music/effect_commands.h"
#include "music/module_format.h"
#include "music/pitch_curve.h"
#include "music/volume_commands.h"
#include "tools/xm_convert/conversion_parts.h"
#include "tools/xm_convert/resample.h"

namespace swirl::xm {
namespace {

constexpr uint32_t kFactors[] = {1, 2, 4};
constexpr int32_t kOctave = 12 * 256;  // pitch offset of one octave
constexpr uint32_t kBankValues16 = 0x20000;
constexpr double kXmC4Rate = 8363;
// Card frames a second at one active voice, and the card's frequency scale.
constexpr double kVoiceClock = 617400;
// A raised sample keeps its played notes at least a semitone inside the
// period limits (an octave when it slides), so that slides and vibrato near
// the top still behave.
constexpr int32_t kLimitMargin = 256;
// Bias range, in 1/256 semitone: the truncation loses up to one frequency
// step, some 36 cents (92 units) at the lowest rates the search considers.
constexpr int kBiasLow = -32, kBiasHigh = 127;
// A higher factor is taken only when it improves the weighted mean by this
// many cents or more.
constexpr double kWorthwhileCents = 0.25;
// A sample whose notes are this close on average needs no higher factor.
constexpr double kGoodEnoughCents = 1.0;
// ... and none of them further off than this: two channels playing a sample
// a little apart beat at the rate of their difference, which a note far off
// changes audibly.
constexpr double kGoodEnoughWorstCents = 3.0;

int Log2(uint32_t factor) { return factor == 4 ? 2 : factor == 2 ? 1 : 0; }

// The linear period the player computes for a note, before clamping, or
// false when it would wrap around its 16 bits.
bool LinearPeriod(uint8_t note, int32_t pitch_offset, int32_t& period) {
  period = 0x3000 - ((note - 1) * 256 + pitch_offset);
  return period >= -32768 && period <= 32767;
}

struct PlayedNote {
  uint8_t note;
  int32_t shift;  // 1/256 semitone the fine portamentos moved it by
  double weight;  // rows it sounds, summed over the song
};

struct SampleUse {
  std::map<std::pair<uint8_t, int32_t>, double> notes;
  uint8_t offset_most = 0;     // the largest sample offset (9xx) it starts with
  bool offset_recall = false;  // started with 900, the channel's last offset
  bool period_effect = false;  // slid or vibrated in period units (Amiga-style periods)
};

// The memories of the fine portamentos (E1y, E2y, X1y, X2y), per channel.
struct FineMemory {
  uint8_t up = 0, down = 0, extra_up = 0, extra_down = 0;
};

// How far a fine portamento in `cell` moves the pitch, in 1/256 semitone
// (up is positive), as the player does it with linear periods.
int32_t FinePortamentoShift(const Cell& cell, FineMemory& memory) {
  const uint8_t x = cell.Parameter >> 4, y = cell.Parameter & 15;
  auto use = [y](uint8_t& kept) {
    if (y != 0) kept = y;
    return static_cast<int32_t>(kept);
  };
  if (cell.Effect == kEffectExtended && x == fx::ext::kFinePortamentoUp) return 16 * use(memory.up);
  if (cell.Effect == kEffectExtended && x == fx::ext::kFinePortamentoDown) {
    return -16 * use(memory.down);
  }
  if (cell.Effect == fx::kExtraFinePortamento && x == fx::extra_fine::kUp) {
    return 4 * use(memory.extra_up);
  }
  if (cell.Effect == fx::kExtraFinePortamento && x == fx::extra_fine::kDown) {
    return -4 * use(memory.extra_down);
  }
  return 0;
}

// The notes each sample plays in the order list, with how many rows each
// sounds (until the channel's next note or key off, or its pattern's end).
std::map<std::pair<uint32_t, uint32_t>, SampleUse> PlayedSamples(const Module& xm) {
  std::map<std::pair<uint32_t, uint32_t>, SampleUse> uses;
  std::vector<uint32_t> instrument(xm.Channels, 0);
  std::vector<FineMemory> memory(xm.Channels);
  for (const uint8_t p : xm.Orders) {
    if (p >= xm.Patterns.size()) continue;
    const Pattern& pattern = xm.Patterns[p];
    for (uint32_t c = 0; c < pattern.Channels() && c < xm.Channels; ++c) {
      SampleUse* current = nullptr;
      uint8_t current_note = 0;
      int32_t shift = 0;
      uint32_t started = 0;
      auto add = [&](uint32_t row) {
        if (current != nullptr) current->notes[{current_note, shift}] += std::max<uint32_t>(1, row - started);
      };
      auto finish = [&](uint32_t row) {
        add(row);
        current = nullptr;
      };
      for (uint32_t r = 0; r < pattern.Rows(); ++r) {
        const Cell& cell = pattern.At(r, c);
        if (cell.Instrument != 0) instrument[c] = cell.Instrument;
        if (cell.Note >= 1 && cell.Note <= kKeyOff) {
          finish(r);
          shift = 0;
        }
        if (cell.Note >= 1 && cell.Note < kKeyOff && instrument[c] >= 1 && instrument[c] <= xm.Instruments.size()) {
          const Instrument& inst = xm.Instruments[instrument[c] - 1];
          const uint32_t s = inst.Keymap[cell.Note - 1];
          if (s < inst.Samples.size() && !inst.Samples[s].Data.empty()) {
            current = &uses[{instrument[c], s}];
            current_note = cell.Note;
            started = r;
            if (cell.Effect == fx::kSampleOffset) {
              if (cell.Parameter == 0) current->offset_recall = true;
              current->offset_most = std::max(current->offset_most, cell.Parameter);
            }
          }
        }
        if (current != nullptr && SlidesInPeriodUnits(cell)) current->period_effect = true;
        // With linear periods a fine portamento moves the pitch by a fixed
        // amount, which the tuning holds as a note of its own (a detuned
        // copy of a channel beats against it at the rate of the difference).
        const int32_t moved = xm.LinearFrequencies ? FinePortamentoShift(cell, memory[c]) : 0;
        if (current != nullptr && moved != 0) {
          if (r > started) add(r);
          shift += moved;
          started = r;
        }
      }
      finish(pattern.Rows());
    }
  }
  return uses;
}

// Multiplies the sample offsets (9xx) of notes on raised samples by their
// factor, so that they start at the same place in the sound. Rows are taken
// in the order list's order; a row played more than once is scaled once.
void ScaleSampleOffsets(const Module& xm, const std::map<std::pair<uint32_t, uint32_t>, uint32_t>& factors,
                        mxm::Module& m) {
  std::vector<uint32_t> instrument(xm.Channels, 0);
  std::vector<uint32_t> factor(xm.Channels, 1);
  std::set<std::tuple<uint32_t, uint32_t, uint32_t>> done;
  for (const uint8_t p : xm.Orders) {
    if (p >= xm.Patterns.size() || p >= m.Patterns.size()) continue;
    const Pattern& pattern = xm.Patterns[p];
    for (uint32_t r = 0; r < pattern.Rows() && r < m.Patterns[p].Rows(); ++r) {
      for (uint32_t c = 0; c < pattern.Channels() && c < xm.Channels; ++c) {
        const Cell& cell = pattern.At(r, c);
        if (cell.Instrument != 0) instrument[c] = cell.Instrument;
        if (cell.Note >= 1 && cell.Note < kKeyOff && instrument[c] >= 1 && instrument[c] <= xm.Instruments.size()) {
          const auto it = factors.find({instrument[c], xm.Instruments[instrument[c] - 1].Keymap[cell.Note - 1]});
          factor[c] = it == factors.end() ? 1 : it->second;
        }
        mxm::Cell& out = m.Patterns[p].At(r, c);
        if (out.Effect != fx::kSampleOffset || out.Parameter == 0 || factor[c] == 1) continue;
        if (!done.insert({p, r, c}).second) continue;
        out.Parameter = static_cast<uint8_t>(std::min<uint32_t>(255, out.Parameter * factor[c]));
      }
    }
  }
}

struct Fit {
  int bias = 0;
  double mean = 0;
  double worst = 0;
  uint8_t worst_note = 0;
};

}  // namespace

double CardPitchCents(uint8_t note, int32_t pitch_offset, uint32_t factor, int32_t xm_offset, bool linear,
                      uint32_t voices, int32_t min_period, int32_t max_period) {
  int32_t period;
  LinearPeriod(note, pitch_offset, period);
  period = static_cast<int16_t>(static_cast<uint16_t>(period));
  uint32_t frequency;
  if (linear) {
    period = std::clamp(period, min_period, max_period);
    frequency = PitchCurve(period) * voices / 494;
  } else {
    const int32_t amiga = std::clamp(static_cast<int32_t>(PitchCurve(-period)), min_period, max_period);
    const uint32_t p = static_cast<uint32_t>(amiga);
    frequency = p >= 100 ? 94929u * voices / p : p;
  }
  frequency &= 0xFFFE;
  const double rate = frequency * kVoiceClock / (1024.0 * voices) / factor;
  const double ideal = kXmC4Rate * std::exp2(((note - 49) * 256 + xm_offset) / 3072.0);
  if (rate <= 0) return -9999;
  return 1200 * std::log2(rate / ideal);
}

std::vector<SamplePitch> TunePitch(const Module& xm, mxm::Module& m) {
  std::vector<SamplePitch> report;
  const bool linear = m.LinearPitch;
  const uint32_t voices = VoiceCountFor(m.ChannelCount);
  const int32_t min_period = m.MinPeriod.value_or(mxm::DefaultMinPeriod(linear));
  const int32_t max_period = m.MaxPeriod.value_or(mxm::DefaultMaxPeriod(linear));
  const auto uses = PlayedSamples(xm);

  struct Choice {
    mxm::Sample* sample;
    std::vector<PlayedNote> notes;
    int32_t xm_offset;
    Fit fits[3];
    bool allowed[3] = {true, false, false};
    double weight = 0;
    int preferred = 0;  // the factor index the sample would take with memory enough
    size_t report_index;
  };
  std::vector<Choice> choices;

  auto fit = [&](const Choice& c, uint32_t factor, int bias) {
    Fit f;
    f.bias = bias;
    double total = 0;
    for (const PlayedNote& n : c.notes) {
      const int32_t offset = c.sample->PitchOffset + kOctave * Log2(factor) + bias;
      const double cents = CardPitchCents(n.note, offset + n.shift, factor, c.xm_offset + n.shift, linear, voices,
                                          min_period, max_period);
      f.mean += std::fabs(cents) * n.weight;
      total += n.weight;
      if (std::fabs(cents) > std::fabs(f.worst)) {
        f.worst = cents;
        f.worst_note = n.note;
      }
    }
    if (total > 0) f.mean /= total;
    return f;
  };
  // True when every played note stays inside the period limits (with a
  // margin), the pitch offset fits its 16 bits and no period wraps.
  auto within = [&](const Choice& c, int32_t offset, int32_t margin) {
    if (offset < -32768 || offset > 32767) return false;
    for (const PlayedNote& n : c.notes) {
      int32_t period;
      if (!LinearPeriod(n.note, offset + n.shift, period)) return false;
      if (linear) {
        if (period < min_period + margin || period > max_period) return false;
      } else {
        const int32_t amiga = static_cast<int32_t>(PitchCurve(-period));
        if (amiga < min_period + min_period / 16 || amiga > max_period) return false;
      }
    }
    return true;
  };

  for (const auto& [key, use] : uses) {
    const auto [instrument, s] = key;
    if (instrument > m.Instruments.size() || s >= m.Instruments[instrument - 1].Samples.size()) continue;
    mxm::Sample& sample = m.Instruments[instrument - 1].Samples[s];
    if (sample.Data.empty()) continue;
    const Sample& in = xm.Instruments[instrument - 1].Samples[s];
    Choice c;
    c.sample = &sample;
    c.xm_offset = in.RelativeNote * 256 + in.FineTune * 2;
    for (const auto& [played, weight] : use.notes) {
      c.notes.push_back({played.first, played.second, weight});
      c.weight += weight;
    }
    SamplePitch entry;
    entry.Instrument = instrument;
    entry.Sample = s;
    std::set<uint8_t> distinct;
    for (const PlayedNote& n : c.notes) distinct.insert(n.note);
    entry.Notes = static_cast<uint32_t>(distinct.size());
    entry.Rows = c.weight;
    const Fit plain = fit(c, 1, 0);
    entry.WorstBefore = plain.worst;
    entry.MeanBefore = plain.mean;
    const Instrument& xi = xm.Instruments[instrument - 1];
    // A sample that slides keeps an octave between its notes and the top,
    // since a raised sample reaches the highest period sooner in pitch.
    const int32_t margin = use.period_effect ? kOctave : kLimitMargin;
    for (int f = 0; f < 3; ++f) {
      const uint32_t factor = kFactors[f];
      Fit best;
      bool any = false;
      for (int bias = kBiasLow; bias <= kBiasHigh; ++bias) {
        if (!within(c, sample.PitchOffset + kOctave * Log2(factor) + bias, f == 0 ? kLimitMargin : margin)) continue;
        const Fit candidate = fit(c, factor, bias);
        if (!any || candidate.mean < best.mean) best = candidate;
        any = true;
      }
      if (!any) {
        if (f == 0) best = plain;  // the plain offset stays as it is
        if (f > 0 && entry.Limit.empty()) entry.Limit = "the period limits";
        c.fits[f] = best;
        continue;
      }
      c.fits[f] = best;
      if (f == 0) continue;
      // A sample offset counts sample values: the converter scales 9xx by
      // the factor, which a recalled offset or one past 255 would not follow.
      if (use.offset_recall || use.offset_most * factor > 255) {
        if (entry.Limit.empty()) entry.Limit = "sample offset";
        continue;
      }
      if (!linear && (use.period_effect || (xi.VibratoDepth != 0 && xi.VibratoRate != 0))) {
        // Slides and vibrato move Amiga-style periods by amounts that would
        // mean twice the pitch on a raised sample.
        if (entry.Limit.empty()) entry.Limit = "period slides";
        continue;
      }
      if (sample.SixteenBit && sample.Data.size() * factor > kBankValues16) {
        if (entry.Limit.empty()) entry.Limit = "a 16-bit sample fills a bank";
        continue;
      }
      c.allowed[f] = true;
    }
    c.report_index = report.size();
    report.push_back(entry);
    choices.push_back(std::move(c));
  }

  // Room in the module buffer and card memory, as the module stands.
  const mxm::WriteResult plain = mxm::WriteModule(m);
  const auto card_bytes = [](const mxm::WriteResult& w) {
    return w.Placement.SampleBytes8 + 2 * w.Placement.SampleWords16;
  };
  const int64_t room_start =
      plain.Ok()
          ? std::min<int64_t>(static_cast<int64_t>(kModuleBufferBytes) - static_cast<int64_t>(plain.Bytes.size()),
                              static_cast<int64_t>(mxm::kCardMemoryBytes) - card_bytes(plain))
          : 0;

  // Upgrades, largest gains first: the gain is the weighted mean's
  // improvement times how long the sample sounds.
  struct Upgrade {
    size_t choice;
    int f;
    double gain;
  };
  std::vector<Upgrade> upgrades;
  const auto good_enough = [](const Fit& f) {
    return f.mean <= kGoodEnoughCents && std::fabs(f.worst) <= kGoodEnoughWorstCents;
  };
  for (size_t i = 0; i < choices.size(); ++i) {
    // The smallest factor that holds the sample within kGoodEnoughCents, or
    // else the one that comes nearest: memory is not spent on gains nobody
    // hears.
    int preferred = 0;
    for (int f = 0; f < 3; ++f) {
      if (!choices[i].allowed[f]) continue;
      if (choices[i].fits[f].mean < choices[i].fits[preferred].mean - kWorthwhileCents) preferred = f;
      if (good_enough(choices[i].fits[f])) {
        if (!good_enough(choices[i].fits[preferred])) preferred = f;
        break;
      }
    }
    choices[i].preferred = preferred;
    for (int f = 1; f <= preferred; ++f) {
      if (!choices[i].allowed[f]) continue;
      const double better = choices[i].fits[0].mean - choices[i].fits[f].mean;
      if (better >= kWorthwhileCents) upgrades.push_back({i, f, better * choices[i].weight});
    }
  }
  std::stable_sort(upgrades.begin(), upgrades.end(),
                   [](const Upgrade& a, const Upgrade& b) { return a.gain > b.gain; });
  int64_t room = room_start;
  std::vector<int> chosen(choices.size(), 0);
  for (const Upgrade& u : upgrades) {
    Choice& c = choices[u.choice];
    if (u.f <= chosen[u.choice]) continue;
    const int64_t unit = c.sample->SixteenBit ? 2 : 1;
    const int64_t extra =
        unit * static_cast<int64_t>(c.sample->Data.size()) * (kFactors[u.f] - kFactors[chosen[u.choice]]);
    // A factor of 4 is only worth its memory over 2 when it helps enough.
    if (chosen[u.choice] > 0 && c.fits[chosen[u.choice]].mean - c.fits[u.f].mean < kWorthwhileCents) {
      continue;
    }
    if (extra > room) continue;
    room -= extra;
    chosen[u.choice] = u.f;
  }

  // Raised 8-bit samples are widened to 16 bits where the room left allows
  // it and a bank holds them, largest gains first: the values between the
  // sample's own are then not rounded to 8-bit steps.
  std::vector<bool> widen(choices.size(), false);
  for (const Upgrade& u : upgrades) {
    Choice& c = choices[u.choice];
    const int f = chosen[u.choice];
    if (f == 0 || widen[u.choice] || c.sample->SixteenBit) continue;
    const int64_t values = static_cast<int64_t>(c.sample->Data.size()) * kFactors[f];
    if (values > static_cast<int64_t>(kBankValues16) || values > room) continue;
    room -= values;
    widen[u.choice] = true;
  }

  // Apply; if bank padding makes the result larger than estimated, give up
  // the widening, then the smallest gains, until it fits.
  std::vector<mxm::Sample> originals;
  for (const Choice& c : choices) originals.push_back(*c.sample);
  for (;;) {
    for (size_t i = 0; i < choices.size(); ++i) {
      Choice& c = choices[i];
      *c.sample = originals[i];
      const int f = chosen[i];
      ResampleUp(*c.sample, kFactors[f], widen[i]);
      c.sample->PitchOffset =
          static_cast<int16_t>(originals[i].PitchOffset + kOctave * Log2(kFactors[f]) + c.fits[f].bias);
    }
    const mxm::WriteResult written = mxm::WriteModule(m);
    const bool fits =
        written.Ok() && written.Bytes.size() <= kModuleBufferBytes && card_bytes(written) <= mxm::kCardMemoryBytes;
    if (fits || !plain.Ok() || room_start <= 0) break;
    if (std::find(widen.begin(), widen.end(), true) != widen.end()) {
      std::fill(widen.begin(), widen.end(), false);
      continue;
    }
    // Drop the raised sample of the smallest gain.
    bool dropped = false;
    for (auto u = upgrades.rbegin(); u != upgrades.rend(); ++u) {
      if (chosen[u->choice] == u->f) {
        chosen[u->choice] = 0;
        dropped = true;
        break;
      }
    }
    if (!dropped) break;
  }

  std::map<std::pair<uint32_t, uint32_t>, uint32_t> factors;
  for (size_t i = 0; i < choices.size(); ++i) {
    const SamplePitch& entry = report[choices[i].report_index];
    factors[{entry.Instrument, entry.Sample}] = kFactors[chosen[i]];
  }
  ScaleSampleOffsets(xm, factors, m);

  for (size_t i = 0; i < choices.size(); ++i) {
    const Choice& c = choices[i];
    SamplePitch& entry = report[c.report_index];
    const int f = chosen[i];
    entry.Factor = kFactors[f];
    entry.Bias = c.fits[f].bias;
    entry.WorstAfter = c.fits[f].worst;
    entry.MeanAfter = c.fits[f].mean;
    entry.WorstNote = c.fits[f].worst_note;
    if (f < c.preferred) {
      entry.Limit = "memory";
    } else if (entry.MeanAfter <= kGoodEnoughCents) {
      entry.Limit.clear();  // nothing held back that would be heard
    }
  }
  return report;
}

}  // namespace swirl::xm
