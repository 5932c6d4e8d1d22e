// The whole conversion: header, order list, patterns, instruments.
#include "tools/xm_convert/convert_xm.h"

#include <algorithm>

#include "music/module_format.h"
#include "music/pitch_curve.h"

#include "tools/xm_convert/conversion_parts.h"

namespace swirl::xm {
namespace {

constexpr uint32_t kMissingPatternRows = 64;
// XM plays a note with its relative note up to B-9 (note 120 counted from
// C-0 as 1); the module's highest pitch is that note's period, so that
// samples with a high relative note are not clamped below their pitch.
constexpr int32_t kHighestLinearPeriod = 0x3000 - 119 * 256;

}  // namespace

ConvertResult ConvertToMxm(const Module& xm, const ConvertOptions& options) {
  ConvertResult result;
  WarningLog log(result.Warnings);
  mxm::Module& m = result.Module;
  m.ChannelCount = std::max<uint32_t>(xm.Channels, std::min<uint32_t>(options.Voices, 32));
  m.InitialSpeed = static_cast<uint8_t>(xm.Speed);
  m.InitialTempo = static_cast<uint8_t>(xm.Tempo);
  m.LinearPitch = xm.LinearFrequencies;
  m.MinPeriod = xm.LinearFrequencies ? kHighestLinearPeriod
                                     : static_cast<int32_t>(PitchCurve(-kHighestLinearPeriod));
  m.KeepChannelPan = false;  // an instrument number always resets the panning in XM
  m.DeltaCoded = options.DeltaCoded;
  m.InitialPan.fill(MapPan(128));  // XM channels start at the centre
  m.RestartPosition = xm.RestartPosition;
  if (xm.RestartPosition >= xm.Orders.size()) {
    log.Add("header", Format("restart position %u is past the song's %zu order entries; 0 is used",
                             xm.RestartPosition, xm.Orders.size()));
    m.RestartPosition = 0;
  }

  // Order entries that name a pattern the file lacks play an empty pattern
  // of 64 rows, placed after the file's own patterns.
  const uint32_t pattern_count = static_cast<uint32_t>(xm.Patterns.size());
  std::vector<bool> played(pattern_count, false);
  bool missing = false;
  for (uint32_t o = 0; o < xm.Orders.size(); ++o) {
    const uint8_t p = xm.Orders[o];
    if (p < pattern_count) {
      played[p] = true;
      m.Orders.push_back(p);
    } else {
      log.Add(Format("order %u", o), Format("names pattern %u, which the file does not hold; an "
                                            "empty pattern of 64 rows is played",
                                            p));
      missing = true;
      m.Orders.push_back(static_cast<uint8_t>(pattern_count));
    }
  }

  // Instrument numbers: the file's instruments, and up to the highest number
  // the played patterns name (at most 128), those past the file's being
  // instruments that play nothing, as in XM players.
  const uint32_t file_instruments = static_cast<uint32_t>(xm.Instruments.size());
  uint32_t instrument_limit = file_instruments;
  for (uint32_t p = 0; p < pattern_count; ++p) {
    if (!played[p]) continue;
    const Pattern& pattern = xm.Patterns[p];
    for (uint32_t r = 0; r < pattern.Rows(); ++r) {
      for (uint32_t c = 0; c < pattern.Channels(); ++c) {
        const uint32_t n = pattern.At(r, c).Instrument;
        if (n > file_instruments && n <= kMaxInstruments) {
          if (n > instrument_limit) {
            log.Add(Format("pattern %u row %u channel %u", p, r, c),
                    Format("names instrument %u, which the file does not hold; it plays nothing", n));
          }
          instrument_limit = std::max(instrument_limit, n);
        }
      }
    }
  }

  m.Patterns = ConvertPatterns(xm, played, instrument_limit, log);
  KeepKeyOffMeaning(xm, m, log);
  if (missing) m.Patterns.emplace_back(kMissingPatternRows, xm.Channels);

  for (uint32_t i = 0; i < instrument_limit; ++i) {
    m.Instruments.push_back(i < file_instruments ? ConvertInstrument(xm.Instruments[i], i + 1, log)
                                                 : EmptyInstrument());
  }
  if (options.TunePitch) result.Pitch = TunePitch(xm, m);
  CarryFineTune(xm, m, log);
  return result;
}

std::string FitProblem(const mxm::Module& module, const mxm::WriteResult& written) {
  // The largest samples, for the message.
  struct Entry {
    size_t instrument, sample, bytes;
  };
  std::vector<Entry> samples;
  size_t card = 0;
  for (size_t i = 0; i < module.Instruments.size(); ++i) {
    for (size_t s = 0; s < module.Instruments[i].Samples.size(); ++s) {
      const mxm::Sample& sample = module.Instruments[i].Samples[s];
      const size_t bytes = sample.Data.size() * (sample.SixteenBit ? 2 : 1);
      card += bytes;
      if (bytes > 0) samples.push_back({i + 1, s, bytes});
    }
  }
  std::stable_sort(samples.begin(), samples.end(),
                   [](const Entry& a, const Entry& b) { return a.bytes > b.bytes; });
  std::string largest;
  for (size_t k = 0; k < samples.size() && k < 3; ++k) {
    largest += Format("%sinstrument %zu sample %zu (%zu bytes)", k ? ", " : "", samples[k].instrument,
                      samples[k].sample, samples[k].bytes);
  }
  std::string problem;
  if (!written.Ok()) {
    if (card > mxm::kCardMemoryBytes) {
      problem = Format("the samples need %zu bytes of card memory, %zu more than the card's %u",
                       card, card - mxm::kCardMemoryBytes, mxm::kCardMemoryBytes);
    } else if (written.Error.find("card's 1 MB") != std::string::npos) {
      problem = written.Error;  // the samples fit only without the 256 KB banks
    } else {
      return written.Error;
    }
  } else if (written.Bytes.size() > kModuleBufferBytes) {
    problem = Format("the module would be %zu bytes, %zu more than the production's %u-byte module "
                     "buffer",
                     written.Bytes.size(), written.Bytes.size() - kModuleBufferBytes, kModuleBufferBytes);
  } else {
    return "";
  }
  if (!largest.empty()) problem += "; the largest samples: " + largest;
  return problem;
}

std::string PitchReport(const std::vector<SamplePitch>& pitch) {
  std::string out;
  for (const SamplePitch& p : pitch) {
    out += Format("instrument %u sample %u: factor %u, bias %+d, %u notes over %.0f rows; worst %+.1f "
                  "cents before, %+.1f after (note %u); mean %.1f before, %.1f after",
                  p.Instrument, p.Sample, p.Factor, p.Bias, p.Notes, p.Rows, p.WorstBefore,
                  p.WorstAfter, p.WorstNote, p.MeanBefore, p.MeanAfter);
    if (!p.Limit.empty()) out += "; held back by " + p.Limit;
    out += "\n";
  }
  return out;
}

}  // namespace swirl::xm
