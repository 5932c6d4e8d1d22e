/*
 * Makes a module fit by converting and writing a working copy again and again, halving the data of
 * one sample after each attempt that FitProblem rejects. Samples whose music would change are
 * found once from the song and stay out of the choice. The loop ends when the problem text is
 * empty or no sample qualifies, and FitReport then tells in words what was given up.
 */
#include "tools/xm_convert/fit_module.h"

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "music/effect_commands.h"
#include "tools/xm_convert/conversion_parts.h"

namespace swirl::xm {
namespace {

using SampleKey = std::pair<uint32_t, uint32_t>;  // instrument (1-based), sample

// A lowered sample keeps at least this many values.
constexpr uint32_t kShortestLowered = 64;
// The relative note may rise an octave per halving while it stays in XM's
// range.
constexpr int kHighestRelativeNote = 95;

// The samples a halving would change the music of, following the order
// list with each channel's instrument and the keymap.
std::set<SampleKey> SamplesKeptAtTheirRate(const Module& xm) {
  std::set<SampleKey> kept;
  // Instrument 0 means that no note has started on the channel yet. The entry outlasts its row, so
  // an effect on a later row without a note still counts for the sample last started.
  std::vector<SampleKey> sounding(xm.Channels, {0, 0});
  ForEachPlayedCell(xm, [&](uint32_t, uint32_t, uint32_t c, const Cell& cell, uint32_t instrument) {
    if (cell.Note >= 1 && cell.Note < kKeyOff && instrument >= 1 && instrument <= xm.Instruments.size()) {
      sounding[c] = {instrument, xm.Instruments[instrument - 1].Keymap[cell.Note - 1]};
    }
    if (sounding[c].first == 0) return;
    // The offset counts sample values, so in halved data the same parameter would start twice as
    // far into the sound.
    if (cell.Effect == fx::kSampleOffset) kept.insert(sounding[c]);
    // Without linear frequencies, the interval a slide covers depends on the period it starts
    // from.
    if (!xm.LinearFrequencies && SlidesInPeriodUnits(cell)) kept.insert(sounding[c]);
  });
  return kept;
}

// Half the sample rate at C-4 is the highest frequency the data can hold: relative note 0 and fine
// tune 0 give 8363 / 2, about 4181 Hz.
double TopHzAtC4(const Sample& s) {
  const double rate = 8363.0 * std::pow(2.0, (s.RelativeNote + s.FineTune / 128.0) / 12.0);
  return rate / 2;
}

const SamplePitch* PitchOf(const std::vector<SamplePitch>& pitch, SampleKey key) {
  for (const SamplePitch& p : pitch) {
    if (p.Instrument == key.first && p.Sample == key.second) return &p;
  }
  return nullptr;
}

size_t StoredBytes(const Sample& s) { return s.Data.size() * (s.SixteenBit ? 2 : 1); }

}  // namespace

void HalveSampleRate(Sample& sample) {
  const std::vector<int16_t>& in = sample.Data;
  const size_t n = in.size();
  std::vector<int16_t> out((n + 1) / 2);
  for (size_t k = 0; k < out.size(); ++k) {
    const int32_t here = in[2 * k];
    const int32_t before = 2 * k > 0 ? in[2 * k - 1] : here;
    const int32_t after = 2 * k + 1 < n ? in[2 * k + 1] : here;
    // Weights of 1, 2, 1 damp what the halved rate cannot hold: values alternating 100 and -100
    // give (-100 + 200 - 100) / 4 = 0. At either end the value itself stands in for a missing
    // neighbour.
    out[k] = static_cast<int16_t>(std::lround((before + 2 * here + after) / 4.0));
  }
  sample.Data = std::move(out);
  if (sample.LoopLength > 0) {
    // The start rounds down and the end up: start 5 with length 6 becomes 2 to 6, length 4. A loop
    // that ended within the old data therefore ends within the new.
    const uint32_t start = sample.LoopStart / 2;
    const uint32_t end = (sample.LoopStart + sample.LoopLength + 1) / 2;
    sample.LoopStart = start;
    sample.LoopLength = end > start ? end - start : 1;
  } else {
    sample.LoopStart /= 2;
  }
  sample.RelativeNote = static_cast<int8_t>(sample.RelativeNote + 12);
}

FitResult FitModule(const Module& xm, const ConvertOptions& options) {
  FitResult fit;
  Module work = xm;
  const std::set<SampleKey> kept = SamplesKeptAtTheirRate(xm);
  std::map<SampleKey, size_t> lowered_at;  // index into fit.Lowered
  std::vector<SamplePitch> first_pitch;
  for (;;) {
    fit.Converted = ConvertToMxm(work, options);
    // The first conversion has every sample at its full rate, so its pitch figures are the
    // baseline for the report.
    if (first_pitch.empty()) first_pitch = fit.Converted.Pitch;
    fit.Written = mxm::WriteModule(fit.Converted.Module);
    fit.Problem = FitProblem(fit.Converted.Module, fit.Written);
    if (fit.Problem.empty()) break;
    // The largest sample that may be lowered.
    SampleKey best{0, 0};
    size_t best_bytes = 0;
    for (uint32_t i = 0; i < work.Instruments.size(); ++i) {
      for (uint32_t s = 0; s < work.Instruments[i].Samples.size(); ++s) {
        const Sample& sample = work.Instruments[i].Samples[s];
        const SampleKey key{i + 1, s};
        // A sample of 128 values may still become 64, but one of 127 may not.
        if (kept.count(key) || sample.Data.size() < 2 * kShortestLowered ||
            sample.RelativeNote + 12 > kHighestRelativeNote) {
          continue;
        }
        // On equal sizes the earlier sample wins, which keeps the result repeatable.
        if (StoredBytes(sample) > best_bytes) {
          best = key;
          best_bytes = StoredBytes(sample);
        }
      }
    }
    // The conversion returned here still does not fit, so callers must look at Problem.
    if (best.first == 0) {
      fit.Problem += "; no sample is left whose rate can be lowered";
      break;
    }
    Sample& sample = work.Instruments[best.first - 1].Samples[best.second];
    // A sample halved again finds its first entry, so its "before" values stay those of the
    // untouched sample.
    auto [at, fresh] = lowered_at.try_emplace(best, fit.Lowered.size());
    if (fresh) {
      LoweredSample entry;
      entry.Instrument = best.first;
      entry.Sample = best.second;
      entry.ValuesBefore = static_cast<uint32_t>(sample.Data.size());
      entry.TopHzBefore = TopHzAtC4(sample);
      fit.Lowered.push_back(entry);
    }
    HalveSampleRate(sample);
    LoweredSample& entry = fit.Lowered[at->second];
    ++entry.Halvings;
    entry.ValuesAfter = static_cast<uint32_t>(sample.Data.size());
    entry.TopHzAfter = entry.TopHzBefore / (1u << entry.Halvings);
  }
  for (LoweredSample& entry : fit.Lowered) {
    // Both figures are errors after tuning, from the first and the last conversion.
    const SamplePitch* before = PitchOf(first_pitch, {entry.Instrument, entry.Sample});
    const SamplePitch* after = PitchOf(fit.Converted.Pitch, {entry.Instrument, entry.Sample});
    entry.Played = before != nullptr && after != nullptr;
    if (entry.Played) {
      entry.CentsBefore = before->MeanAfter;
      entry.CentsAfter = after->MeanAfter;
    }
  }
  for (const SamplePitch& p : fit.Converted.Pitch) {
    if (p.Limit == "memory") fit.GivenBack.push_back(p);
  }
  return fit;
}

std::string FitReport(const FitResult& fit) {
  std::string out;
  for (const SamplePitch& p : fit.GivenBack) {
    out += Format(
        "instrument %u sample %u: kept at factor %u for want of room; its notes are %.1f cents off "
        "on average\n",
        p.Instrument, p.Sample, p.Factor, p.MeanAfter);
  }
  for (const LoweredSample& l : fit.Lowered) {
    out += Format(
        "instrument %u sample %u: rate divided by %u, %u values for %u; it holds up to %.0f Hz at "
        "C-4, not %.0f",
        l.Instrument, l.Sample, 1u << l.Halvings, l.ValuesAfter, l.ValuesBefore, l.TopHzAfter, l.TopHzBefore);
    out += l.Played ? Format("; its notes are %.1f cents off on average, %.1f before\n", l.CentsAfter, l.CentsBefore)
                    : std::string("; the song does not play it\n");
  }
  return out;
}

}  // namespace swirl::xm
