/*
 * Parses a whole XM file held in memory into a Module, or stops at the first problem with one
 * error message. ReadXm hands its result to a Reader, which takes the header, then the patterns,
 * then the instruments with their samples. The order is fixed: the header supplies the counts and
 * the channel number, and each part leaves a shared file offset where the next one begins. Sizes
 * stated in the file move that offset, so header bytes beyond the known fields are skipped. Raw
 * reads have no bounds check of their own and rely on an earlier range check.
 */
#include "tools/xm/xm_reader.h"

#include <cstdio>
#include <cstring>

#include "common/text_format.h"

namespace swirl::xm {
namespace {

constexpr char kSignature[] = "Extended Module: ";
// The 17 characters without the terminating zero, which the file does not hold at this place.
constexpr uint32_t kSignatureBytes = 17;
constexpr uint32_t kHeaderSizeAt = 60;
// The header size counts from its own field: the size, eight 16-bit fields
// (song length .. tempo), then the order table.
constexpr uint32_t kHeaderFieldBytes = 4 + 16;
constexpr uint32_t kPatternHeaderFields = 9;
// 4 + 22 + 1 + 2 = 29 bytes, the part that an instrument without samples must have too.
constexpr uint32_t kInstrumentFields = 29;          // size, name, type, sample count
// The last field read is the 16-bit fadeout at offset 239, so the header must reach 241.
constexpr uint32_t kInstrumentSampleFields = 241;   // .. fadeout, when it has samples
constexpr uint32_t kSampleHeaderFields = 18;        // .. reserved byte, before the name
constexpr uint8_t kPackedSampleMark = 0xAD;         // reserved byte of 4-bit packed data

// Walks the file once from front to back. Its methods return false once Error is set, and callers
// pass that straight up, so nothing more is read after a failure.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size, ReadResult& result)
      : data_(data), size_(size), result_(result) {}

  // Patterns must come before instruments because the position of each part is known only once the
  // part before it has been read.
  bool Run() {
    if (!ReadHeader()) return false;
    for (uint32_t p = 0; p < pattern_count_; ++p) {
      if (!ReadPattern(p)) return false;
    }
    for (uint32_t i = 0; i < instrument_count_; ++i) {
      if (!ReadInstrument(i)) return false;
    }
    return true;
  }

 private:
  // True when `count` bytes at `at` lie inside the file; otherwise refuses
  // the file as truncated, naming what was being read.
  bool Need(uint64_t at, uint64_t count, const std::string& what) {
    // The sum is taken in 64 bits, so a 32-bit size from the file cannot wrap it: 60 + 0xFFFFFFFF
    // stays large and is refused.
    if (at + count <= size_) return true;
    result_.Error = Format("truncated: %s needs %llu bytes at offset 0x%llX, but the file ends at 0x%zX",
                           what.c_str(), static_cast<unsigned long long>(count),
                           static_cast<unsigned long long>(at), size_);
    return false;
  }
  bool Fail(const std::string& message) {
    result_.Error = message;
    return false;
  }

  // This and the three readers after it index the data directly; a Need that covers the bytes has
  // to succeed first.
  uint8_t U8(uint64_t at) const { return data_[at]; }
  // Low byte first: the bytes 04 01 give 0x0104.
  uint16_t U16(uint64_t at) const { return static_cast<uint16_t>(data_[at] | (data_[at + 1] << 8)); }
  uint32_t U32(uint64_t at) const {
    return static_cast<uint32_t>(U16(at)) | (static_cast<uint32_t>(U16(at + 2)) << 16);
  }
  std::string Text(uint64_t at, size_t width) const {
    std::string text(reinterpret_cast<const char*>(data_ + at), width);
    // Cut at the first zero before trimming, so that spaces standing before the zero go too:
    // "lead", two spaces, a zero and leftovers become "lead". A field filled to its width has no
    // zero and is kept whole.
    const size_t end = text.find('\0');
    if (end != std::string::npos) text.resize(end);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  bool ReadHeader() {
    Module& m = result_.Xm;
    // Covers bytes 0..79, which is all that is read before the order table, and also keeps an
    // empty input from being touched.
    if (!Need(0, kHeaderSizeAt + kHeaderFieldBytes, "the module header")) return false;
    if (std::memcmp(data_, kSignature, kSignatureBytes) != 0) {
      return Fail("not an XM module: the file does not begin with \"Extended Module: \"");
    }
    m.Name = Text(17, 20);
    m.Tracker = Text(38, 20);
    m.Version = U16(58);
    if (m.Version != kVersion) {
      return Fail(Format("XM version 0x%04X is not supported: only version 0x%04X is read",
                         m.Version, kVersion));
    }
    const uint32_t header_size = U32(kHeaderSizeAt);
    const uint64_t h = kHeaderSizeAt + 4;
    const uint32_t song_length = U16(h);
    m.RestartPosition = U16(h + 2);
    m.Channels = U16(h + 4);
    pattern_count_ = U16(h + 6);
    instrument_count_ = U16(h + 8);
    m.LinearFrequencies = (U16(h + 10) & 1) != 0;
    m.Speed = U16(h + 12);
    m.Tempo = U16(h + 14);
    if (song_length < 1 || song_length > kMaxOrders) {
      return Fail(Format("damaged header: song length %u (1..256)", song_length));
    }
    // Has to hold before any pattern is read, since the channel count sets the width of every
    // pattern and the number of cells unpacked per row.
    if (m.Channels < 1 || m.Channels > kMaxChannels) {
      return Fail(Format("damaged header: %u channels (1..32)", m.Channels));
    }
    if (pattern_count_ > kMaxPatterns) {
      return Fail(Format("damaged header: %u patterns (at most 256)", pattern_count_));
    }
    if (instrument_count_ > kMaxInstruments) {
      return Fail(Format("damaged header: %u instruments (at most 128)", instrument_count_));
    }
    if (m.Speed < 1 || m.Speed > 255) {
      return Fail(Format("damaged header: default speed %u (1..255 ticks per row)", m.Speed));
    }
    if (m.Tempo < 1 || m.Tempo > 255) {
      return Fail(Format("damaged header: default tempo %u (1..255)", m.Tempo));
    }
    // Ensures that the order table lies inside the header: 4 orders need a size of at least 24.
    if (header_size < kHeaderFieldBytes + song_length) {
      return Fail(Format("damaged header: its size %u leaves no room for %u order entries",
                         header_size, song_length));
    }
    // The first check reached only the fixed fields; this one covers the order table and whatever
    // else the header claims.
    if (!Need(kHeaderSizeAt, header_size, "the module header")) return false;
    const uint8_t* orders = data_ + kHeaderSizeAt + kHeaderFieldBytes;
    m.Orders.assign(orders, orders + song_length);
    // The size counts from offset 60, so a header size of 276 puts the first pattern at 336,
    // however few orders are used.
    at_ = kHeaderSizeAt + static_cast<uint64_t>(header_size);
    return true;
  }

  bool ReadPattern(uint32_t p) {
    Module& m = result_.Xm;
    const std::string name = Format("pattern %u", p);
    if (!Need(at_, kPatternHeaderFields, "the header of " + name)) return false;
    const uint32_t header_size = U32(at_);
    const uint8_t packing = U8(at_ + 4);
    const uint32_t rows = U16(at_ + 5);
    const uint32_t packed_size = U16(at_ + 7);
    // A smaller size would place the packed data on top of the fields just read.
    if (header_size < kPatternHeaderFields) {
      return Fail(Format("damaged %s at offset 0x%llX: header size %u (at least 9)", name.c_str(),
                         static_cast<unsigned long long>(at_), header_size));
    }
    if (packing != 0) {
      return Fail(Format("damaged %s at offset 0x%llX: packing type %u (only 0 exists)",
                         name.c_str(), static_cast<unsigned long long>(at_), packing));
    }
    if (rows < 1 || rows > kMaxRows) {
      return Fail(Format("damaged %s at offset 0x%llX: %u rows (1..256)", name.c_str(),
                         static_cast<unsigned long long>(at_), rows));
    }
    const uint64_t begin = at_ + header_size;
    // Since the data begins after the header, this also proves that a header longer than 9 bytes
    // fits, even when there is no data.
    if (!Need(begin, packed_size, "the data of " + name)) return false;
    Pattern pattern(rows, m.Channels);
    uint64_t q = begin;
    const uint64_t end = begin + packed_size;
    // A pattern without packed data is valid: its cells stay as the Pattern constructor made them.
    if (packed_size > 0) {
      for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < m.Channels; ++c) {
          Cell& cell = pattern.At(r, c);
          // Takes one byte of this pattern's data and refuses at its end, so a damaged cell cannot
          // read on into the next part of the file.
          auto next = [&](uint8_t& field) {
            if (q >= end) return false;
            field = U8(q++);
            return true;
          };
          uint8_t lead = 0;
          bool ok = next(lead);
          // With the top bit set, the low five bits tell which fields follow, in this order: 0x83
          // is followed by a note and an instrument, and 0x80 alone is a cell with nothing stored.
          if (ok && (lead & 0x80)) {
            if (lead & 0x01) ok = ok && next(cell.Note);
            if (lead & 0x02) ok = ok && next(cell.Instrument);
            if (lead & 0x04) ok = ok && next(cell.Volume);
            if (lead & 0x08) ok = ok && next(cell.Effect);
            if (lead & 0x10) ok = ok && next(cell.Parameter);
          } else if (ok) {
            // Without the top bit the lead byte is itself the note, and the other four fields all
            // follow, five bytes in total.
            cell.Note = lead;
            ok = next(cell.Instrument) && next(cell.Volume) && next(cell.Effect) &&
                 next(cell.Parameter);
          }
          if (!ok) {
            return Fail(Format("damaged %s: row %u channel %u runs past the pattern's %u bytes "
                               "of packed data (offset 0x%llX)",
                               name.c_str(), r, c, packed_size,
                               static_cast<unsigned long long>(begin)));
          }
        }
      }
      // The cursor never passes the end, so the difference below cannot go negative.
      if (q != end) {
        result_.Warnings.push_back(Format("%s: %llu bytes of packed data after its last row are "
                                          "ignored",
                                          name.c_str(), static_cast<unsigned long long>(end - q)));
      }
    }
    // Added even when empty, so that the index in Patterns stays the number the order list uses.
    m.Patterns.push_back(std::move(pattern));
    at_ = end;
    return true;
  }

  // Reads every point slot, including those past the count, so the caller must have checked the
  // full table. A point takes 4 bytes, tick then value: for a table at 129, point 2 lies at 137
  // and its value at 139.
  void ReadEnvelope(uint64_t points_at, uint8_t count, uint8_t sustain, uint8_t loop_start,
                    uint8_t loop_end, uint8_t flags, Envelope& e) {
    e.Flags = flags;
    e.PointCount = count;
    e.Sustain = sustain;
    e.LoopStart = loop_start;
    e.LoopEnd = loop_end;
    for (uint32_t i = 0; i < kMaxEnvelopePoints; ++i) {
      e.Points[i].Tick = U16(points_at + 4 * i);
      e.Points[i].Value = U16(points_at + 4 * i + 2);
    }
  }

  bool ReadInstrument(uint32_t index) {
    const uint32_t number = index + 1;
    const std::string name = Format("instrument %u", number);
    if (!Need(at_, kInstrumentFields, "the header of " + name)) return false;
    const uint64_t base = at_;
    const uint32_t header_size = U32(base);
    const uint32_t sample_count = U16(base + 27);
    Instrument inst;
    inst.Name = Text(base + 4, 22);
    if (header_size < kInstrumentFields) {
      return Fail(Format("damaged %s at offset 0x%llX: header size %u (at least %u)", name.c_str(),
                         static_cast<unsigned long long>(base), header_size, kInstrumentFields));
    }
    if (sample_count > 255) {
      return Fail(Format("damaged %s at offset 0x%llX: %u samples (at most 255)", name.c_str(),
                         static_cast<unsigned long long>(base), sample_count));
    }
    // From here on, fixed offsets below the header size can be read without another check.
    if (!Need(base, header_size, "the header of " + name)) return false;
    at_ = base + header_size;
    // Such an instrument may end after 29 bytes, so nothing past them is read. It is still added,
    // to keep the numbers of later instruments right.
    if (sample_count == 0) {
      result_.Xm.Instruments.push_back(std::move(inst));
      return true;
    }
    if (header_size < kInstrumentSampleFields) {
      return Fail(Format("damaged %s at offset 0x%llX: header size %u is too small for an "
                         "instrument with samples (at least %u)",
                         name.c_str(), static_cast<unsigned long long>(base), header_size,
                         kInstrumentSampleFields));
    }
    const uint32_t sample_header_size = U32(base + 29);
    for (uint32_t n = 0; n < kKeymapNotes; ++n) inst.Keymap[n] = U8(base + 33 + n);
    const uint8_t volume_points = U8(base + 225);
    const uint8_t panning_points = U8(base + 226);
    if (volume_points > kMaxEnvelopePoints || panning_points > kMaxEnvelopePoints) {
      return Fail(Format("damaged %s: its %s envelope has %u points (at most 12)", name.c_str(),
                         volume_points > kMaxEnvelopePoints ? "volume" : "panning",
                         volume_points > kMaxEnvelopePoints ? volume_points : panning_points));
    }
    // The keymap ends at 129, where the 48 bytes of volume points begin; the panning points follow
    // at 177 and end at 225, where the two counts lie.
    ReadEnvelope(base + 129, volume_points, U8(base + 227), U8(base + 228), U8(base + 229),
                 U8(base + 233), inst.Volume);
    ReadEnvelope(base + 177, panning_points, U8(base + 230), U8(base + 231), U8(base + 232),
                 U8(base + 234), inst.Panning);
    inst.VibratoType = U8(base + 235);
    inst.VibratoSweep = U8(base + 236);
    inst.VibratoDepth = U8(base + 237);
    inst.VibratoRate = U8(base + 238);
    inst.Fadeout = U16(base + 239);
    if (sample_header_size < kSampleHeaderFields) {
      return Fail(Format("damaged %s: sample header size %u (at least %u)", name.c_str(),
                         sample_header_size, kSampleHeaderFields));
    }

    // The sample headers, then the data of each sample in the same order.
    std::vector<uint32_t> byte_lengths(sample_count);
    for (uint32_t s = 0; s < sample_count; ++s) {
      // Headers are spaced by the size the file states, not by the 18 or 40 bytes used here.
      const uint64_t h = at_ + static_cast<uint64_t>(s) * sample_header_size;
      const std::string sample_name = Format("%s sample %u", name.c_str(), s);
      if (!Need(h, sample_header_size, "the header of " + sample_name)) return false;
      Sample sample;
      // Kept in bytes even for 16-bit samples, because the second loop needs the stored length to
      // find the next sample.
      byte_lengths[s] = U32(h);
      uint32_t loop_start = U32(h + 4);
      uint32_t loop_length = U32(h + 8);
      sample.Volume = U8(h + 12);
      sample.FineTune = static_cast<int8_t>(U8(h + 13));
      const uint8_t type = U8(h + 14);
      sample.Panning = U8(h + 15);
      sample.RelativeNote = static_cast<int8_t>(U8(h + 16));
      if (U8(h + 17) == kPackedSampleMark) {
        return Fail(sample_name + ": its data is 4-bit packed, which this reader does not decode");
      }
      // The name occupies bytes 18..39, so a shorter header leaves it empty.
      if (sample_header_size >= 40) sample.Name = Text(h + 18, 22);
      sample.SixteenBit = (type & 0x10) != 0;
      sample.LoopType = type & 3;
      if (sample.SixteenBit) {
        // The OR is odd as soon as one of the three is, so a sample gets at most one such warning.
        if ((byte_lengths[s] | loop_start | loop_length) & 1) {
          result_.Warnings.push_back(sample_name +
                                     ": an odd byte count in a 16-bit sample; the odd byte is "
                                     "ignored");
        }
        // The file counts loops in bytes, the Sample in values: a start of 1000 bytes becomes
        // value 500.
        loop_start /= 2;
        loop_length /= 2;
      }
      sample.LoopStart = loop_start;
      sample.LoopLength = loop_length;
      inst.Samples.push_back(std::move(sample));
    }
    // Steps over all headers at once; the data of sample 0 starts right after the last one.
    at_ += static_cast<uint64_t>(sample_count) * sample_header_size;
    for (uint32_t s = 0; s < sample_count; ++s) {
      Sample& sample = inst.Samples[s];
      const uint32_t bytes = byte_lengths[s];
      // Checked before the resize, so a false length cannot ask for more memory than the file's
      // size justifies.
      if (!Need(at_, bytes, Format("the data of %s sample %u", name.c_str(), s))) return false;
      if (sample.SixteenBit) {
        sample.Data.resize(bytes / 2);
        uint16_t value = 0;
        for (uint32_t k = 0; k < bytes / 2; ++k) {
          // Each stored word is the difference from the value before. The sum is unsigned and
          // wraps at 65536, as the differences expect.
          value = static_cast<uint16_t>(value + U16(at_ + 2 * k));
          sample.Data[k] = static_cast<int16_t>(value);
        }
      } else {
        sample.Data.resize(bytes);
        uint8_t value = 0;
        for (uint32_t k = 0; k < bytes; ++k) {
          // The same in 8 bits: differences 127 and 2 give 127, then 129, which is stored as -127.
          // Values keep the 8-bit range and are not scaled up.
          value = static_cast<uint8_t>(value + U8(at_ + k));
          sample.Data[k] = static_cast<int8_t>(value);
        }
      }
      // Advances by the stored length, so the odd last byte of a 16-bit sample is skipped as well:
      // 4097 bytes give 2048 values.
      at_ += bytes;
    }
    result_.Xm.Instruments.push_back(std::move(inst));
    return true;
  }

  const uint8_t* data_;
  size_t size_;
  ReadResult& result_;
  // Offset of the next unread part. It moves on only after the sizes it depends on have been
  // checked.
  uint64_t at_ = 0;
  uint32_t pattern_count_ = 0;
  uint32_t instrument_count_ = 0;
};

}  // namespace

ReadResult ReadXm(const uint8_t* data, size_t size) {
  ReadResult result;
  Reader reader(data, size, result);
  // A failed read leaves a half-filled module, which is replaced by an empty one; the error and
  // the warnings gathered so far remain.
  if (!reader.Run()) result.Xm = Module{};
  return result;
}

}  // namespace swirl::xm
