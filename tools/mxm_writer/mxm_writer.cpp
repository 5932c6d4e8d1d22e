/*
 * Turns a module described in memory into the bytes of an MXM file, together with a record of
 * where each part landed. WriteModule first checks the counts, then places the samples in card
 * memory, then derives the voice addresses from those places, and after that appends patterns,
 * instruments and sample data to one growing buffer. The header is reserved as zeros at the start
 * and filled in last, because it holds offsets that are known only once the other parts are
 * written. Patterns pack themselves through Pattern::Pack, and the Put helpers store numbers low
 * byte first into space that must already exist.
 */
#include "tools/mxm_writer/mxm_writer.h"

#include <algorithm>
#include <utility>

#include "music/module_format.h"
#include "music/pitch_curve.h"

namespace swirl::mxm {
namespace {

// Stores the low 16 bits of v and drops the rest, which PutU24 and PutU32 rely on when they pass a
// wider value. It does not grow the buffer, so callers resize first.
void PutU16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void PutU24(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  PutU16(out, at, v);
  out[at + 2] = static_cast<uint8_t>(v >> 16);
}
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  PutU16(out, at, v);
  PutU16(out, at + 2, v >> 16);
}

// All 12 points are written whatever FinalPoint says, four bytes each: length, then value. Points
// that were not set go out as zeros.
void PutEnvelope(std::vector<uint8_t>& out, size_t at, const Envelope& e) {
  out[at + mxm_envelope::kFinalPoint] = e.FinalPoint;
  out[at + mxm_envelope::kSustainPoint] = e.SustainPoint;
  out[at + mxm_envelope::kLoopStart] = e.LoopStart;
  out[at + mxm_envelope::kLoopEnd] = e.LoopEnd;
  for (size_t i = 0; i < e.Points.size(); ++i) {
    PutU16(out, at + mxm_envelope::kPoints + 4 * i, e.Points[i].Length);
    PutU16(out, at + mxm_envelope::kPoints + 4 * i + 2, e.Points[i].Value);
  }
}

constexpr uint32_t kBankBytes = 0x40000;

// Voice address of the 16-bit value at an even byte offset of the data.
uint32_t Address16(uint32_t byte_offset) {
  // The two top bits select the 256 KB bank and stay as they are; the offset within the bank is
  // halved, because it counts 16-bit values. Byte offset 0x40010 becomes 0x40000 | 0x8 = 0x40008.
  // Addresses run on by one per value only inside a bank: 0x3FFFE gives 0x1FFFF, but 0x40000 gives
  // 0x40000. This is why WriteModule keeps each 16-bit sample within one bank.
  return (byte_offset & 0xC0000) | ((byte_offset & 0x3FFFF) >> 1);
}

}  // namespace

// FinalPoint stays 0, so the first point is also the last and its value holds.
Envelope Envelope::Constant(uint16_t value) {
  Envelope e;
  e.Points[0].Value = value;
  return e;
}

// Points past the twelfth are dropped without an error, and the twelfth then becomes the final
// point. An empty list gives a single point of value 0. Sustain and loop stay at kNoPoint; the
// caller sets them afterwards if needed.
Envelope Envelope::Segments(const std::vector<EnvelopePoint>& points) {
  Envelope e;
  const size_t n = points.size() < e.Points.size() ? points.size() : e.Points.size();
  for (size_t i = 0; i < n; ++i) e.Points[i] = points[i];
  e.FinalPoint = static_cast<uint8_t>(n == 0 ? 0 : n - 1);
  return e;
}

Pattern::Pattern(uint32_t rows, uint32_t channels)
    : rows_(rows), channels_(channels), cells_(static_cast<size_t>(rows) * channels) {}

// Such a pattern has no cells, so At throws for it; its content is reachable through Pack alone.
Pattern Pattern::Packed(uint32_t rows, std::vector<uint8_t> packed) {
  Pattern p(0, 0);
  p.rows_ = rows;
  p.packed_ = std::move(packed);
  return p;
}

// The range check is on the combined index, not on row and channel separately, so the caller must
// keep channel below Channels(). With 4 channels, row 0 channel 5 would name the cell of row 1
// channel 1.
Cell& Pattern::At(uint32_t row, uint32_t channel) {
  return cells_.at(static_cast<size_t>(row) * channels_ + channel);
}
const Cell& Pattern::At(uint32_t row, uint32_t channel) const {
  return cells_.at(static_cast<size_t>(row) * channels_ + channel);
}

std::vector<uint8_t> Pattern::Pack() const {
  // Tests whether packed rows were given, not whether they hold bytes: an empty packed vector is
  // returned empty too.
  if (packed_) return *packed_;
  std::vector<uint8_t> out;
  for (uint32_t r = 0; r < rows_; ++r) {
    for (uint32_t c = 0; c < channels_; ++c) {
      const Cell& cell = At(r, c);
      if (!cell.HasEntry()) continue;
      uint8_t lead = static_cast<uint8_t>(c & kEntryChannelMask);
      // Note and instrument share one flag and are stored as a pair, so an instrument without a
      // note is written with note 0. Effect and parameter work the same way, which keeps an effect
      // 0 with a nonzero parameter.
      if (cell.Note || cell.Instrument) lead |= kEntryHasNote;
      if (cell.Volume) lead |= kEntryHasVolume;
      if (cell.Effect || cell.Parameter) lead |= kEntryHasEffect;
      // A lone zero byte would end the row: an empty entry for channel 0
      // carries a volume byte of 0, which means the same.
      if (lead == 0) lead = kEntryHasVolume;
      out.push_back(lead);
      if (lead & kEntryHasNote) {
        out.push_back(cell.Note);
        out.push_back(cell.Instrument);
      }
      if (lead & kEntryHasVolume) out.push_back(cell.Volume);
      if (lead & kEntryHasEffect) {
        out.push_back(cell.Effect);
        out.push_back(cell.Parameter);
      }
    }
    // Written for an empty row as well, which then takes exactly this one byte.
    out.push_back(0);
  }
  return out;
}

// A semitone is 256 units and the linear period falls as the pitch rises. Note 1 lies at 0x3000 =
// 12288 and note 96 at 12288 - 24320 = -12032; an octave higher gives -15104. The linear minimum
// is therefore negative.
int32_t DefaultMinPeriod(bool linear_pitch) {
  // Note 96, one octave higher.
  const int32_t linear = 0x3000 - (95 * 256) - 12 * 256;
  return linear_pitch ? linear : static_cast<int32_t>(PitchCurve(-linear));
}

int32_t DefaultMaxPeriod(bool linear_pitch) {
  // Note 1, one octave lower.
  const int32_t linear = 0x3000 + 12 * 256;
  return linear_pitch ? linear : static_cast<int32_t>(PitchCurve(-linear));
}

// On failure Error is set and Bytes stays empty, though Placement may already be partly filled.
WriteResult WriteModule(const Module& module) {
  WriteResult result;
  if (module.Orders.empty() || module.Orders.size() > 256) {
    result.Error = "a module needs 1..256 order entries";
    return result;
  }
  if (module.Patterns.size() > 256) {
    result.Error = "a module holds at most 256 patterns";
    return result;
  }
  if (module.Instruments.size() > 128) {
    result.Error = "a module holds at most 128 instruments";
    return result;
  }
  if (module.ChannelCount < 1 || module.ChannelCount > 32) {
    result.Error = "a module has 1..32 channels";
    return result;
  }

  // Card memory: 8-bit samples first, then 16-bit samples, none of which
  // crosses a 256 KB bank.
  Layout& layout = result.Placement;
  // Mirrors the shape of module.Instruments, so the later passes can use the same [i][s] for a
  // sample and its placement.
  layout.Samples.resize(module.Instruments.size());
  // The 8-bit samples lie back to back in instrument order and may cross a bank, since their voice
  // address is simply the byte offset.
  uint32_t bytes8 = 0;
  for (size_t i = 0; i < module.Instruments.size(); ++i) {
    const auto& samples = module.Instruments[i].Samples;
    layout.Samples[i].resize(samples.size());
    for (size_t s = 0; s < samples.size(); ++s) {
      if (samples[s].SixteenBit) continue;
      layout.Samples[i][s].ByteOffset = bytes8;
      layout.Samples[i][s].Bytes = static_cast<uint32_t>(samples[s].Data.size());
      bytes8 += static_cast<uint32_t>(samples[s].Data.size());
    }
  }
  bool any16 = false;
  for (const auto& inst : module.Instruments) {
    for (const auto& s : inst.Samples) any16 = any16 || s.SixteenBit;
  }
  if (any16 && (bytes8 & 1)) ++bytes8;  // 16-bit values lie at even bytes
  // 16-bit samples go into the banks by size, largest first, each into the
  // bank where it leaves the least room (best fit), so that little padding is
  // stored between banks. Equal sizes keep their order, so the layout is the
  // same on every run.
  struct Wide {
    // Indexes back into module.Instruments and its Samples, needed because sorting loses the
    // original position.
    size_t instrument, sample;
    uint32_t bytes;
  };
  std::vector<Wide> wide;
  for (size_t i = 0; i < module.Instruments.size(); ++i) {
    const auto& samples = module.Instruments[i].Samples;
    for (size_t s = 0; s < samples.size(); ++s) {
      if (!samples[s].SixteenBit) continue;
      const uint32_t bytes = static_cast<uint32_t>(samples[s].Data.size() * 2);
      if (bytes > kBankBytes) {
        result.Error = "instrument " + std::to_string(i + 1) + " sample " +
                       std::to_string(s) + ": a 16-bit sample holds at most 131072 values";
        return result;
      }
      wide.push_back({i, s, bytes});
    }
  }
  std::stable_sort(wide.begin(), wide.end(),
                   [](const Wide& a, const Wide& b) { return a.bytes > b.bytes; });
  // The banks that hold 16-bit data, in address order: the first begins
  // after the 8-bit data, each later one is opened when no bank has room.
  struct Bank {
    // Byte offsets of the first free byte and of the bank's end; the room left is end - next.
    uint32_t next, end;
  };
  // With 300000 bytes of 8-bit data the first bank runs from 300000 to 524288. If the 8-bit data
  // ends exactly on a bank boundary, the division already yields the following bank, which is then
  // wholly free.
  std::vector<Bank> banks{{bytes8, (bytes8 / kBankBytes + 1) * kBankBytes}};
  for (const Wide& w : wide) {
    SamplePlacement& place = layout.Samples[w.instrument][w.sample];
    place.Bytes = w.bytes;
    if (w.bytes == 0) {  // takes no room and crosses nothing
      place.ByteOffset = banks.front().next;
      continue;
    }
    size_t best = banks.size();
    for (size_t b = 0; b < banks.size(); ++b) {
      const uint32_t room = banks[b].end - banks[b].next;
      // The strict comparison makes the lowest bank win a tie. With 1000 and 600 bytes of room, a
      // 500-byte sample goes into the second.
      if (room >= w.bytes && (best == banks.size() || room < banks[best].end - banks[best].next)) {
        best = b;
      }
    }
    // best equals the old bank count, which is the index of the bank just added, so the lines
    // below need no special case. A fresh bank has room for the sample because larger ones were
    // refused above.
    if (best == banks.size()) banks.push_back({banks.back().end, banks.back().end + kBankBytes});
    place.ByteOffset = banks[best].next;
    banks[best].next += w.bytes;
  }
  // Without 16-bit samples this is still bytes8, so the limit below covers modules of 8-bit
  // samples alone too. Gaps left at the ends of earlier banks count as data.
  uint32_t end16 = banks.back().next;
  if (end16 > kCardMemoryBytes) {
    result.Error = "the sample data (" + std::to_string(end16) + " bytes, " +
                   std::to_string(end16 - kCardMemoryBytes) + " more than the card holds) does not fit the card's 1 MB";
    return result;
  }
  // The loader uploads whole 16-byte units only, so the data is padded with
  // silence to a multiple of 16 bytes: otherwise up to the last 15 bytes of
  // the last sample would never reach the card.
  const uint32_t padded = (end16 + 15) & ~uint32_t{15};
  // The padding belongs to whichever part comes last. The limit is itself a multiple of 16, so
  // rounding up cannot pass it.
  if (any16) {
    end16 = padded;
  } else {
    bytes8 = end16 = padded;
  }
  layout.SampleBytes8 = bytes8;
  layout.SampleWords16 = (end16 - bytes8) / 2;

  for (size_t i = 0; i < module.Instruments.size(); ++i) {
    const auto& samples = module.Instruments[i].Samples;
    for (size_t s = 0; s < samples.size(); ++s) {
      const Sample& sample = samples[s];
      SamplePlacement& place = layout.Samples[i][s];
      const uint32_t length = static_cast<uint32_t>(sample.Data.size());
      const uint32_t first =
          sample.SixteenBit ? Address16(place.ByteOffset) : place.ByteOffset;
      uint32_t end = length;
      uint32_t loop_start = 0;
      if (sample.Loop != LoopMode::kNone) {
        // Also refuses an empty loop, and a loop on a sample without data.
        if (sample.LoopStart >= sample.LoopEnd || sample.LoopEnd > length) {
          result.Error = "instrument " + std::to_string(i + 1) + " sample " +
                         std::to_string(s) + ": the loop lies outside the sample";
          return result;
        }
        end = sample.LoopEnd;
        loop_start = sample.LoopStart;
      }
      // Loop positions count sample values, and so do voice addresses in both widths, so they add
      // without scaling. A 16-bit sample at byte 0x40010 looping 4..20 gets Start 0x40008,
      // LoopStart 0x4000C and End 0x4001C. Values after LoopEnd are still stored, but lie past
      // End.
      place.Start = first;
      place.LoopStart = first + loop_start;
      place.End = first + end;
    }
  }

  // File: header, patterns, instruments, sample data.
  std::vector<uint8_t> out(kModuleHeaderBytes, 0);
  for (const Pattern& pattern : module.Patterns) {
    layout.PatternOffsets.push_back(static_cast<uint32_t>(out.size()));
    const std::vector<uint8_t> packed = pattern.Pack();
    const size_t at = out.size();
    out.resize(at + 4);
    PutU32(out, at, pattern.Rows());
    out.insert(out.end(), packed.begin(), packed.end());
  }
  for (size_t i = 0; i < module.Instruments.size(); ++i) {
    const Instrument& inst = module.Instruments[i];
    const size_t at = out.size();
    layout.InstrumentOffsets.push_back(static_cast<uint32_t>(at));
    // The sample headers follow the fixed part directly, so an instrument's size depends on its
    // sample count. The new bytes start as zeros.
    out.resize(at + mxm_instrument::kSampleHeaders +
               mxm_instrument::kSampleHeaderBytes * inst.Samples.size());
    PutU32(out, at + mxm_instrument::kSampleCount,
           static_cast<uint32_t>(inst.Samples.size()));
    for (size_t n = 0; n < inst.Keymap.size(); ++n) {
      out[at + mxm_instrument::kKeymap + n] = inst.Keymap[n];
    }
    PutU16(out, at + mxm_instrument::kFadeout, inst.Fadeout);
    out[at + mxm_instrument::kVibratoWaveform] = inst.Vibrato.Waveform;
    out[at + mxm_instrument::kVibratoSweep] = inst.Vibrato.Sweep;
    out[at + mxm_instrument::kVibratoDepth] = inst.Vibrato.Depth;
    out[at + mxm_instrument::kVibratoRate] = inst.Vibrato.Rate;
    PutEnvelope(out, at + mxm_instrument::kVolumeEnvelope, inst.Volume);
    PutEnvelope(out, at + mxm_instrument::kPanningEnvelope, inst.Panning);
    for (size_t s = 0; s < inst.Samples.size(); ++s) {
      const Sample& sample = inst.Samples[s];
      const SamplePlacement& place = layout.Samples[i][s];
      const size_t h = at + mxm_instrument::kSampleHeaders +
                       mxm_instrument::kSampleHeaderBytes * s;
      PutU24(out, h + mxm_sample::kStart, place.Start);
      PutU24(out, h + mxm_sample::kLoopStart, place.LoopStart);
      PutU24(out, h + mxm_sample::kEnd, place.End);
      uint8_t mode = sample.SixteenBit ? kMode16Bit : 0;
      if (sample.Loop == LoopMode::kForward) mode |= kModeLoop;
      if (sample.Loop == LoopMode::kBidirectional) mode |= kModeLoop | kModeBidirectional;
      out[h + mxm_sample::kMode] = mode;
      out[h + mxm_sample::kDefaultVolume] = sample.DefaultVolume;
      out[h + mxm_sample::kDefaultPan] = sample.DefaultPan;
      PutU16(out, h + mxm_sample::kPitchOffset, static_cast<uint16_t>(sample.PitchOffset));
    }
  }

  // Sample data, decoded form first.
  layout.SampleDataOffset = static_cast<uint32_t>(out.size());
  // Starting from zeros makes the gaps between banks and the padding at the end silent.
  std::vector<uint8_t> data(end16, 0);
  for (size_t i = 0; i < module.Instruments.size(); ++i) {
    const auto& samples = module.Instruments[i].Samples;
    for (size_t s = 0; s < samples.size(); ++s) {
      const uint32_t at = layout.Samples[i][s].ByteOffset;
      const auto& values = samples[s].Data;
      for (size_t k = 0; k < values.size(); ++k) {
        // The conversion keeps the two's complement bits: -1 becomes 0xFFFF, of which an 8-bit
        // sample stores 0xFF.
        const uint16_t v = static_cast<uint16_t>(values[k]);
        if (samples[s].SixteenBit) {
          data[at + 2 * k] = static_cast<uint8_t>(v);
          data[at + 2 * k + 1] = static_cast<uint8_t>(v >> 8);
        } else {
          data[at + k] = static_cast<uint8_t>(v);
        }
      }
    }
  }
  // Each value is replaced by its difference from the one before, wrapping around: 10, 12, 9
  // becomes 10, 2, 253. The original must be read before it is overwritten. The running value
  // carries on across sample boundaries and padding, and starts again from 0 just once, where the
  // 16-bit part begins.
  if (module.DeltaCoded) {
    uint8_t previous8 = 0;
    for (uint32_t k = 0; k < bytes8; ++k) {
      const uint8_t v = data[k];
      data[k] = static_cast<uint8_t>(v - previous8);
      previous8 = v;
    }
    uint16_t previous16 = 0;
    for (uint32_t k = bytes8; k + 1 < end16; k += 2) {
      const uint16_t v = static_cast<uint16_t>(data[k] | (data[k + 1] << 8));
      const uint16_t d = static_cast<uint16_t>(v - previous16);
      data[k] = static_cast<uint8_t>(d);
      data[k + 1] = static_cast<uint8_t>(d >> 8);
      previous16 = v;
    }
  }
  out.insert(out.end(), data.begin(), data.end());

  // Header.
  namespace f = mxm_header;
  PutU32(out, f::kMagic, kModuleMagic);
  PutU32(out, f::kSongLength, static_cast<uint32_t>(module.Orders.size()));
  PutU32(out, f::kRestartPosition, module.RestartPosition);
  PutU32(out, f::kChannelCount, module.ChannelCount);
  // The override changes this field alone; the instruments and their offsets are written in full
  // regardless.
  PutU32(out, f::kInstrumentCount,
         module.InstrumentCount.value_or(static_cast<uint32_t>(module.Instruments.size())));
  out[f::kInitialSpeed] = module.InitialSpeed;
  out[f::kInitialTempo] = module.InitialTempo;
  out[f::kModuleFlags] = static_cast<uint8_t>((module.LinearPitch ? kLinearPitch : 0) |
                                              (module.KeepChannelPan ? kKeepChannelPan : 0) |
                                              (module.DeltaCoded ? kDeltaCoded : 0));
  PutU32(out, f::kSampleDataOffset, layout.SampleDataOffset);
  PutU32(out, f::kSampleBytes8, layout.SampleBytes8);
  PutU32(out, f::kSampleWords16, layout.SampleWords16);
  // A negative period is stored as its two's complement: the linear default -15104 becomes
  // 0xFFFFC500.
  PutU32(out, f::kMinPeriod,
         static_cast<uint32_t>(module.MinPeriod.value_or(DefaultMinPeriod(module.LinearPitch))));
  PutU32(out, f::kMaxPeriod,
         static_cast<uint32_t>(module.MaxPeriod.value_or(DefaultMaxPeriod(module.LinearPitch))));
  // All 32 pans are written, even when the module has fewer channels.
  for (size_t c = 0; c < 32; ++c) out[f::kInitialPan + c] = module.InitialPan[c];
  for (size_t o = 0; o < module.Orders.size(); ++o) out[f::kOrderTable + o] = module.Orders[o];
  // Table entries beyond the last instrument keep the zeros the header was created with, as do
  // those of the pattern table.
  for (size_t i = 0; i < layout.InstrumentOffsets.size(); ++i) {
    PutU32(out, f::kInstrumentOffsets + 4 * i, layout.InstrumentOffsets[i]);
  }
  for (size_t p = 0; p < layout.PatternOffsets.size(); ++p) {
    PutU32(out, f::kPatternOffsets + 4 * p, layout.PatternOffsets[p]);
  }
  result.Bytes = std::move(out);
  return result;
}

}  // namespace swirl::mxm
