// XM instruments as MXM instruments: keymaps, envelopes, auto-vibrato,
// fadeout and samples.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "tools/xm_convert/conversion_parts.h"

namespace swirl::xm {
namespace {

constexpr uint16_t kMaxSegment = 32767;
constexpr uint16_t kMaxEnvelopeValue = 64;
constexpr uint32_t kMax16BitValues = 0x20000;  // one 256 KB bank
// Values of the fade appended to a one-shot sample that ends off zero.
constexpr uint32_t kEndFadeValues = 32;

struct Point {
  uint16_t length;  // ticks to the next point
  uint16_t value;
};

// Index of the interior point whose removal changes the curve least, keeping
// the points that sustain and loop name.
uint32_t LeastPoint(const std::vector<Point>& points, uint32_t keep_a, uint32_t keep_b,
                    uint32_t keep_c) {
  uint32_t best = 1;
  long best_error = -1;
  for (uint32_t k = 1; k + 1 < points.size(); ++k) {
    if (k == keep_a || k == keep_b || k == keep_c) continue;
    const long span = static_cast<long>(points[k - 1].length) + points[k].length;
    const long before = points[k - 1].value;
    const long after = points[k + 1].value;
    const long line = before + (after - before) * points[k - 1].length / span;
    const long error = std::labs(line - points[k].value);
    if (best_error < 0 || error < best_error) {
      best = k;
      best_error = error;
    }
  }
  return best;
}

}  // namespace

void AppendEndFade(std::vector<int16_t>& data, size_t limit) {
  // A voice that runs off the end of its sample goes on sounding the last
  // value until the player fades the voice out at its next tick: a held
  // level, then a step, heard as a thump after every hit. The fade takes the
  // sample down to 0 in a straight line, so it ends in silence.
  if (data.empty() || data.back() == 0 || data.size() + kEndFadeValues > limit) return;
  const int32_t last = data.back();
  for (uint32_t k = 1; k <= kEndFadeValues; ++k) {
    data.push_back(static_cast<int16_t>(last * static_cast<int32_t>(kEndFadeValues - k) /
                                        static_cast<int32_t>(kEndFadeValues)));
  }
}

namespace {

mxm::Sample ConvertSample(const Sample& in, const std::string& where, WarningLog& log) {
  mxm::Sample out;
  out.SixteenBit = in.SixteenBit;
  out.Data = in.Data;
  if (out.SixteenBit && out.Data.size() > kMax16BitValues) {
    log.Add(where, Format("16-bit sample of %zu values is longer than one 256 KB bank of card "
                          "memory; stored as 8-bit",
                          out.Data.size()));
    out.SixteenBit = false;
    for (int16_t& v : out.Data) {
      v = static_cast<int16_t>(std::clamp((static_cast<int32_t>(v) + 128) >> 8, -128, 127));
    }
  }
  uint8_t loop = in.LoopType;
  if (loop == 3) {
    log.Add(where, "loop type 3 is not a loop type; played as a forward loop");
    loop = kLoopForward;
  }
  const uint32_t size = static_cast<uint32_t>(out.Data.size());
  if (loop != kLoopNone && in.LoopLength > 0) {
    if (in.LoopStart >= size) {
      log.Add(where, Format("the loop starts at %u, past the sample's %u values; played without "
                            "a loop",
                            in.LoopStart, size));
    } else {
      uint64_t end = static_cast<uint64_t>(in.LoopStart) + in.LoopLength;
      if (end > size) {
        log.Add(where, Format("the loop ends at %llu, past the sample's %u values; it ends at the "
                              "sample's end",
                              static_cast<unsigned long long>(end), size));
        end = size;
      }
      // Nothing after the loop's end is ever played.
      out.Data.resize(end);
      out.Loop = loop == kLoopPingPong ? mxm::LoopMode::kBidirectional : mxm::LoopMode::kForward;
      out.LoopStart = in.LoopStart;
      out.LoopEnd = static_cast<uint32_t>(end);
    }
  }
  if (out.Loop == mxm::LoopMode::kNone) {
    AppendEndFade(out.Data, out.SixteenBit ? kMax16BitValues : SIZE_MAX);
  }
  // An empty sample plays nothing (its keymap entries are redirected); it
  // takes no card memory as an 8-bit sample.
  if (out.Data.empty()) out.SixteenBit = false;
  out.DefaultVolume = in.Volume;
  if (in.Volume > 64) {
    log.Add(where, Format("default volume %u is above 64; 64 is used", in.Volume));
    out.DefaultVolume = 64;
  }
  out.DefaultPan = MapPan(in.Panning);
  out.PitchOffset = static_cast<int16_t>(in.RelativeNote * 256 + in.FineTune * 2);
  return out;
}

}  // namespace

mxm::Envelope ConvertEnvelope(const Envelope& in, uint16_t neutral, const std::string& where,
                              const char* kind, WarningLog& log) {
  if (!(in.Flags & kEnvelopeOn) || in.PointCount == 0) return mxm::Envelope::Constant(neutral);
  const uint32_t count = std::min<uint32_t>(in.PointCount, kMaxEnvelopePoints);
  std::vector<Point> points(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t value = in.Points[i].Value;
    if (value > kMaxEnvelopeValue) {
      log.Add(where, Format("%s envelope point %u has value %u (0..64); 64 is used", kind, i, value));
      value = kMaxEnvelopeValue;
    }
    points[i].value = value;
    if (i + 1 < count) {
      const int length = static_cast<int>(in.Points[i + 1].Tick) - in.Points[i].Tick;
      if (length < 1) {
        log.Add(where, Format("%s envelope point %u (tick %u) does not come after point %u (tick "
                              "%u); one tick apart is used",
                              kind, i + 1, in.Points[i + 1].Tick, i, in.Points[i].Tick));
        points[i].length = 1;
      } else if (length > kMaxSegment) {
        log.Add(where, Format("%s envelope segment %u is %d ticks long; %u is used", kind, i,
                              length, kMaxSegment));
        points[i].length = kMaxSegment;
      } else {
        points[i].length = static_cast<uint16_t>(length);
      }
    }
  }

  uint32_t sustain = mxm::kNoPoint;
  if (in.Flags & kEnvelopeSustain) {
    if (in.Sustain < count) {
      sustain = in.Sustain;
    } else {
      log.Add(where, Format("%s envelope sustain point %u is past its %u points; no sustain", kind,
                            in.Sustain, count));
    }
  }
  uint32_t loop_start = mxm::kNoPoint;
  uint32_t loop_end = mxm::kNoPoint;
  if (in.Flags & kEnvelopeLoop) {
    if (in.LoopStart <= in.LoopEnd && in.LoopEnd < count) {
      loop_start = in.LoopStart;
      loop_end = in.LoopEnd;
    } else {
      log.Add(where, Format("%s envelope loop %u..%u does not lie inside its %u points; no loop",
                            kind, in.LoopStart, in.LoopEnd, count));
    }
  }

  if (loop_end != mxm::kNoPoint) {
    // The player repeats a loop when it is on the loop end point one tick
    // after arriving there; so the loop end needs a point after it and a
    // segment of at least two ticks. The points after the loop end are never
    // reached while the loop runs.
    if (loop_end + 1 == points.size()) {
      if (points.size() == kMaxEnvelopePoints) {
        const uint32_t k = LeastPoint(points, loop_start, loop_end, sustain);
        log.Add(where, Format("%s envelope: twelve points with the loop ending on the last one; "
                              "point %u is left out to make room",
                              kind, k));
        points[k - 1].length = static_cast<uint16_t>(
            std::min<uint32_t>(kMaxSegment, points[k - 1].length + points[k].length));
        points.erase(points.begin() + k);
        if (loop_start > k) --loop_start;
        --loop_end;
        if (sustain != mxm::kNoPoint && sustain > k) --sustain;
      }
      points.push_back({0, points.back().value});
    }
    points[loop_end].length = std::max<uint16_t>(points[loop_end].length, 2);
  }

  mxm::Envelope out;
  out.FinalPoint = static_cast<uint8_t>(points.size() - 1);
  out.SustainPoint = static_cast<uint8_t>(sustain);
  out.LoopStart = static_cast<uint8_t>(loop_start);
  out.LoopEnd = static_cast<uint8_t>(loop_end);
  for (uint32_t i = 0; i < points.size(); ++i) {
    out.Points[i].Length = i + 1 < points.size() ? points[i].length : 0;
    out.Points[i].Value = points[i].value;
  }
  return out;
}

mxm::Instrument EmptyInstrument() {
  mxm::Instrument out;
  out.Samples.emplace_back();
  out.Keymap.fill(1);  // not below the sample count: starts nothing
  return out;
}

mxm::Instrument ConvertInstrument(const Instrument& in, uint32_t number, WarningLog& log) {
  if (in.Samples.empty()) return EmptyInstrument();
  const std::string where = Format("instrument %u", number);
  mxm::Instrument out;
  for (uint32_t s = 0; s < in.Samples.size(); ++s) {
    out.Samples.push_back(ConvertSample(in.Samples[s], Format("%s sample %u", where.c_str(), s), log));
  }
  // Notes on a sample the instrument lacks, or on an empty one, start nothing.
  const uint8_t none = static_cast<uint8_t>(out.Samples.size());
  for (uint32_t n = 0; n < kKeymapNotes; ++n) {
    const uint8_t s = in.Keymap[n];
    out.Keymap[n] = s < out.Samples.size() && !out.Samples[s].Data.empty() ? s : none;
  }
  out.Volume = ConvertEnvelope(in.Volume, 64, where, "volume", log);
  out.Panning = ConvertEnvelope(in.Panning, 32, where, "panning", log);
  // The fade runs after a key off with or without a volume envelope, as in
  // XM; the silence of a key off without one is carried by its cell
  // (KeepKeyOffMeaning).
  out.Fadeout = in.Fadeout;

  // The player's wave table runs sine, rising ramp, square, falling ramp.
  static constexpr uint8_t kWaveform[4] = {0, 2, 3, 1};
  uint8_t type = in.VibratoType;
  if (type > 3 && in.VibratoDepth != 0 && in.VibratoRate != 0) {
    log.Add(where, Format("auto-vibrato waveform %u (0..3); sine is used", type));
  }
  if (type > 3) type = 0;
  out.Vibrato.Waveform = kWaveform[type];
  out.Vibrato.Sweep = in.VibratoSweep;
  out.Vibrato.Depth = in.VibratoDepth;
  // A vibrato at rate 0 never moves, so its depth is not heard.
  if (in.VibratoDepth > 31 && in.VibratoRate != 0) {
    log.Add(where, Format("auto-vibrato depth %u is above 31; 31 is used", in.VibratoDepth));
  }
  if (out.Vibrato.Depth > 31) out.Vibrato.Depth = 31;
  out.Vibrato.Rate = in.VibratoRate;
  return out;
}

}  // namespace swirl::xm
