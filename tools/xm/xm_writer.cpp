/*
 * Builds an XM file in memory from a Module. WriteXm appends the header, the patterns and the
 * instruments in turn to one Out buffer. Fields get their place in the file from the order of
 * these calls, so moving or adding one shifts what follows, and the header size constants must
 * agree with what is appended. When a WriteLayout is given, the buffer's length is noted before
 * each part as that part's offset.
 */
#include "tools/xm/xm_writer.h"

#include <string>

namespace swirl::xm {
namespace {

class Out {
 public:
  void U8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v);
    U16(v >> 16);
  }
  void Text(const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
  }
  // Overwrites two bytes appended earlier, so a length can be filled in once it is known.
  void PutU16(size_t at, uint32_t v) {
    bytes[at] = static_cast<uint8_t>(v);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  uint32_t Size() const { return static_cast<uint32_t>(bytes.size()); }
  std::vector<uint8_t> bytes;
};

// 4 bytes of size, 16 of fields and 256 order entries.
constexpr uint32_t kHeaderSize = 276;  // counted from the header-size field
constexpr uint32_t kPatternHeaderSize = 9;
constexpr uint32_t kInstrumentHeaderSize = 263;
constexpr uint32_t kSampleHeaderSize = 40;

void WritePattern(Out& out, const Pattern& pattern) {
  out.U32(kPatternHeaderSize);
  out.U8(0);  // packing type
  out.U16(pattern.Rows());
  const size_t size_at = out.bytes.size();
  out.U16(0);
  if (pattern.Empty()) return;  // an all-empty pattern is stored without data
  const uint32_t start = out.Size();
  for (uint32_t r = 0; r < pattern.Rows(); ++r) {
    for (uint32_t c = 0; c < pattern.Channels(); ++c) {
      const Cell& cell = pattern.At(r, c);
      const bool all = cell.Note && cell.Instrument && cell.Volume && cell.Effect && cell.Parameter;
      // This form saves the flag byte, but its note must stay below 0x80, because a first byte
      // with the top bit set is read as flags.
      if (all && cell.Note < 0x80) {
        out.U8(cell.Note);
        out.U8(cell.Instrument);
        out.U8(cell.Volume);
        out.U8(cell.Effect);
        out.U8(cell.Parameter);
        continue;
      }
      // Zero fields are not stored: note 49 with instrument 1 becomes 0x83, 49, 1, and an empty
      // cell the single byte 0x80.
      uint8_t flags = 0x80;
      if (cell.Note) flags |= 0x01;
      if (cell.Instrument) flags |= 0x02;
      if (cell.Volume) flags |= 0x04;
      if (cell.Effect) flags |= 0x08;
      if (cell.Parameter) flags |= 0x10;
      out.U8(flags);
      if (cell.Note) out.U8(cell.Note);
      if (cell.Instrument) out.U8(cell.Instrument);
      if (cell.Volume) out.U8(cell.Volume);
      if (cell.Effect) out.U8(cell.Effect);
      if (cell.Parameter) out.U8(cell.Parameter);
    }
  }
  out.PutU16(size_at, out.Size() - start);
}

void WriteEnvelopePoints(Out& out, const Envelope& envelope) {
  for (const EnvelopePoint& point : envelope.Points) {
    out.U16(point.Tick);
    out.U16(point.Value);
  }
}

// Sample data and loops count values, the file counts bytes: 500 values of 16 bits are written as
// 1000.
uint32_t BytesPerValue(const Sample& sample) { return sample.SixteenBit ? 2 : 1; }

void WriteInstrument(Out& out, const Instrument& inst, WriteLayout* layout) {
  out.U32(kInstrumentHeaderSize);
  out.Text(inst.Name, 22);
  out.U8(0);  // type
  out.U16(static_cast<uint32_t>(inst.Samples.size()));
  out.U32(kSampleHeaderSize);
  for (uint8_t s : inst.Keymap) out.U8(s);
  WriteEnvelopePoints(out, inst.Volume);
  WriteEnvelopePoints(out, inst.Panning);
  out.U8(inst.Volume.PointCount);
  out.U8(inst.Panning.PointCount);
  out.U8(inst.Volume.Sustain);
  out.U8(inst.Volume.LoopStart);
  out.U8(inst.Volume.LoopEnd);
  out.U8(inst.Panning.Sustain);
  out.U8(inst.Panning.LoopStart);
  out.U8(inst.Panning.LoopEnd);
  out.U8(inst.Volume.Flags);
  out.U8(inst.Panning.Flags);
  out.U8(inst.VibratoType);
  out.U8(inst.VibratoSweep);
  out.U8(inst.VibratoDepth);
  out.U8(inst.VibratoRate);
  out.U16(inst.Fadeout);
  // Fills the header from the 241 bytes written so far up to the declared 263.
  for (int i = 0; i < 22; ++i) out.U8(0);

  std::vector<uint32_t> headers, data;
  for (const Sample& sample : inst.Samples) {
    headers.push_back(out.Size());
    const uint32_t unit = BytesPerValue(sample);
    out.U32(static_cast<uint32_t>(sample.Data.size()) * unit);
    out.U32(sample.LoopStart * unit);
    out.U32(sample.LoopLength * unit);
    out.U8(sample.Volume);
    out.U8(static_cast<uint8_t>(sample.FineTune));
    out.U8((sample.LoopType & 3) | (sample.SixteenBit ? 0x10 : 0));
    out.U8(sample.Panning);
    out.U8(static_cast<uint8_t>(sample.RelativeNote));
    out.U8(0);
    out.Text(sample.Name, 22);
  }
  for (const Sample& sample : inst.Samples) {
    data.push_back(out.Size());
    uint16_t previous = 0;
    for (int16_t value : sample.Data) {
      const uint16_t v = static_cast<uint16_t>(value);
      // The difference wraps at 16 bits, and its low byte is enough for 8-bit data: 100 then -100
      // is stored as 100 and 56, and 100 + 56 = 156 reads back as -100.
      const uint16_t delta = static_cast<uint16_t>(v - previous);
      previous = v;
      if (sample.SixteenBit) {
        out.U16(delta);
      } else {
        out.U8(delta & 0xFF);
      }
    }
  }
  // An instrument without samples adds empty lists, so both stay in step with the instrument
  // offsets.
  if (layout) {
    layout->SampleHeaders.push_back(headers);
    layout->SampleData.push_back(data);
  }
}

}  // namespace

std::vector<uint8_t> WriteXm(const Module& module, WriteLayout* layout) {
  Out out;
  out.Text("Extended Module: ", 17);
  out.Text(module.Name, 20);
  out.U8(0x1A);
  out.Text(module.Tracker, 20);
  out.U16(module.Version);
  out.U32(kHeaderSize);
  out.U16(static_cast<uint32_t>(module.Orders.size()));
  out.U16(module.RestartPosition);
  out.U16(module.Channels);
  out.U16(static_cast<uint32_t>(module.Patterns.size()));
  out.U16(static_cast<uint32_t>(module.Instruments.size()));
  out.U16(module.LinearFrequencies ? 1 : 0);
  out.U16(module.Speed);
  out.U16(module.Tempo);
  // Unused entries are written as zeros, because the declared header size counts the full table.
  for (uint32_t i = 0; i < kMaxOrders; ++i) out.U8(i < module.Orders.size() ? module.Orders[i] : 0);

  for (const Pattern& pattern : module.Patterns) {
    if (layout) layout->Patterns.push_back(out.Size());
    WritePattern(out, pattern);
  }
  for (const Instrument& inst : module.Instruments) {
    if (layout) layout->Instruments.push_back(out.Size());
    WriteInstrument(out, inst, layout);
  }
  if (layout) layout->End = out.Size();
  // A member of a local object is not moved by a plain return; without the move the whole buffer
  // would be copied.
  return std::move(out.bytes);
}

}  // namespace swirl::xm
