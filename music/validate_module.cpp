/*
 * Checks a raw MXM module against what the replay relies on when it follows offsets without
 * testing them, and refuses the load at the first breach. The header comes first, because its
 * counts and sizes bound the later passes. The patterns named by the order table are then walked,
 * and the instrument numbers met there select which instrument blocks, envelopes and samples are
 * examined. Byte ranges recorded on the way feed the last pass, which compares them with
 * delta-coded sample data. The module itself is only read.
 */
#include "music/validate_module.h"

#include "music/module_format.h"
#include "music/player_state.h"

namespace swirl {
namespace {

// A half-open byte range within the module. It is 64 bits wide so that a 32-bit offset plus a
// length cannot wrap, and the default is an empty range.
struct Span {
  uint64_t begin = 0;
  uint64_t end = 0;  // one past the last byte
};

// Where an instrument number is first used, for messages.
struct FirstUse {
  // Also decides whether the instrument is checked at all; the other fields count only when this
  // is set.
  bool used = false;
  uint32_t pattern = 0;
  uint32_t row = 0;
  uint32_t channel = 0;
};

// Holds the findings of one validation. They build up across the passes, so an object serves for a
// single Run.
class ModuleChecker {
 public:
  // The module bytes and the result are borrowed and must outlive the checker.
  ModuleChecker(const uint8_t* module, uint32_t size, uint32_t buffer_bytes, LoadResult& result)
      : m_(module), size_(size), buffer_bytes_(buffer_bytes), result_(result) {}

  // The order is fixed: patterns need the channel and instrument counts from the header,
  // instruments need the uses found in patterns, and the overlap test needs the spans of both.
  bool Run() {
    if (!CheckHeader()) return false;
    for (uint32_t order = 0; order < song_length_; ++order) {
      const uint32_t pattern = m_[mxm_header::kOrderTable + order];
      // An order table may repeat a pattern; walking it once is enough. The entry is a byte, so it
      // fits the 256-entry arrays.
      if (pattern_checked_[pattern]) continue;
      if (!CheckPattern(order, pattern)) return false;
      pattern_checked_[pattern] = true;
    }
    for (uint32_t n = 1; n <= instrument_count_; ++n) {
      // An instrument that no walked pattern names is skipped, so a malformed block there does not
      // stop the load.
      if (uses_[n].used && !CheckInstrument(n)) return false;
    }
    return CheckDeltaOverlap();
  }

 private:
  // The size tests are staged around the reads: four bytes before the magic, the full header
  // before its fields. Testing the magic ahead of the buffer limit gives a large file of another
  // kind the more useful message.
  bool CheckHeader() {
    if (size_ < 4) {
      RefuseLoad(result_, "module is %u bytes, too short to be an MXM module",
                 size_);
      return false;
    }
    if (ReadU32(m_ + mxm_header::kMagic) != kModuleMagic) {
      RefuseLoad(result_,
                 "not an MXM module: the first four bytes are %02X %02X %02X "
                 "%02X, not \"MXM\" and a zero byte",
                 m_[0], m_[1], m_[2], m_[3]);
      return false;
    }
    if (size_ > buffer_bytes_) {
      RefuseLoad(result_,
                 "module is %u bytes, larger than the %u-byte module buffer",
                 size_, buffer_bytes_);
      return false;
    }
    // From here on header fields and both offset tables can be read without further tests, as the
    // pattern offsets end exactly at 0x350 + 4 * 256 = 0x750.
    if (size_ < kModuleHeaderBytes) {
      RefuseLoad(result_,
                 "module is %u bytes, shorter than its %u-byte header",
                 size_, kModuleHeaderBytes);
      return false;
    }
    song_length_ = ReadU32(m_ + mxm_header::kSongLength);
    const uint32_t restart = ReadU32(m_ + mxm_header::kRestartPosition);
    channel_count_ = ReadU32(m_ + mxm_header::kChannelCount);
    instrument_count_ = ReadU32(m_ + mxm_header::kInstrumentCount);
    if (song_length_ < 1 || song_length_ > kOrderEntries) {
      RefuseLoad(result_, "header (offset 0x004): song length %u is outside 1..256",
                 song_length_);
      return false;
    }
    // EnterPattern goes to the restart position once the order reaches the song length, and uses
    // it as an index without another test. A song of length 10 accepts 0..9.
    if (restart >= song_length_) {
      RefuseLoad(result_,
                 "header (offset 0x008): restart position %u is not below the "
                 "song length %u",
                 restart, song_length_);
      return false;
    }
    // The player state has 32 channel records, and ReplayTick takes a count of 0 to mean that no
    // module is loaded.
    if (channel_count_ < 1 || channel_count_ > kMaxChannels) {
      RefuseLoad(result_, "header (offset 0x00C): channel count %u is outside 1..32",
                 channel_count_);
      return false;
    }
    // A count of 0 is accepted: ProcessNote then selects no instrument and starts no notes.
    if (instrument_count_ > kMaxInstruments) {
      RefuseLoad(result_,
                 "header (offset 0x014): instrument count %u is above 128",
                 instrument_count_);
      return false;
    }
    // ReplayTick compares the 8-bit tick with the speed after adding one, so speed 0 would match
    // only on wrapping and stretch each row to 256 ticks.
    if (m_[mxm_header::kInitialSpeed] == 0) {
      RefuseLoad(result_, "header (offset 0x018): initial speed is 0");
      return false;
    }
    // StartReplay divides by the tempo and leaves the tick length at 0 for tempo 0, which would
    // put the timer on its fixed length.
    if (m_[mxm_header::kInitialTempo] == 0) {
      RefuseLoad(result_, "header (offset 0x019): initial tempo is 0");
      return false;
    }
    sample_data_.begin = ReadU32(m_ + mxm_header::kSampleDataOffset);
    // Widened before doubling: 0x80000000 16-bit values would come to 0 bytes in 32 bits.
    sample_bytes_ = static_cast<uint64_t>(ReadU32(m_ + mxm_header::kSampleBytes8)) +
                    2 * static_cast<uint64_t>(ReadU32(m_ + mxm_header::kSampleWords16));
    sample_data_.end = sample_data_.begin + sample_bytes_;
    // Equality passes, so the sample data may end exactly where the module does.
    if (sample_data_.end > size_) {
      RefuseLoad(result_,
                 "header (offset 0x01C): the sample data at offset 0x%X, %llu "
                 "bytes long, runs past the end of the %u-byte module",
                 static_cast<uint32_t>(sample_data_.begin),
                 static_cast<unsigned long long>(sample_bytes_), size_);
      return false;
    }
    return true;
  }

  // Walks the packed rows by the same flag bits as SkipRow and ReadRow, testing each step against
  // the module size, and notes the instruments used. The order serves only the message.
  bool CheckPattern(uint32_t order, uint32_t pattern) {
    const uint32_t offset =
        ReadU32(m_ + mxm_header::kPatternOffsets + 4 * pattern);
    if (static_cast<uint64_t>(offset) + 4 > size_) {
      RefuseLoad(result_,
                 "order %u: pattern %u at offset 0x%X lies past the end of the "
                 "%u-byte module",
                 order, pattern, offset, size_);
      return false;
    }
    const uint32_t rows = ReadU32(m_ + offset);
    // EnterPattern is followed by a row read straight away, so a pattern needs at least one row.
    if (rows < 1 || rows > 256) {
      RefuseLoad(result_,
                 "pattern %u at offset 0x%X: row count %u is outside 1..256",
                 pattern, offset, rows);
      return false;
    }
    uint64_t pos = static_cast<uint64_t>(offset) + 4;
    for (uint32_t row = 0; row < rows; ++row) {
      const uint32_t row_offset = static_cast<uint32_t>(pos);
      // Starts below channel 0 so that channel 0 can be the first entry.
      int previous = -1;
      for (;;) {
        if (pos >= size_) {
          RefuseLoad(result_,
                     "pattern %u row %u (offset 0x%X): the row runs past the "
                     "end of the %u-byte module without its ending zero byte",
                     pattern, row, row_offset, size_);
          return false;
        }
        const uint32_t entry = static_cast<uint32_t>(pos);
        // A zero byte is the row's end, which means channel 0 cannot have an entry without flag
        // bits.
        const uint8_t lead = m_[pos++];
        if (lead == 0) break;
        const int channel = lead & kEntryChannelMask;
        // ReadRow visits channels below the count only. It would stop at such an entry and take
        // the rest of the row for the next one.
        if (static_cast<uint32_t>(channel) >= channel_count_) {
          RefuseLoad(result_,
                     "pattern %u row %u (offset 0x%X): entry for channel %d, "
                     "not below the channel count %u",
                     pattern, row, entry, channel, channel_count_);
          return false;
        }
        // ReadRow passes over the channels once, upward. With entries for 3 and then 1, it would
        // read 3 and leave 1 behind, losing its place in the data. A repeated channel fails for
        // the same reason.
        if (channel <= previous) {
          RefuseLoad(result_,
                     "pattern %u row %u (offset 0x%X): entry for channel %d "
                     "after channel %d; channels must rise within a row",
                     pattern, row, entry, channel, previous);
          return false;
        }
        previous = channel;
        // Lead byte 0xA3, for example, is channel 3 with a note and an effect: 2 + 0 + 2 = 4 bytes
        // follow.
        const uint32_t fields = ((lead & kEntryHasNote) ? 2 : 0) +
                                ((lead & kEntryHasVolume) ? 1 : 0) +
                                ((lead & kEntryHasEffect) ? 2 : 0);
        // Fields that end exactly at the module's end pass here; the next turn of the loop then
        // reports the missing zero byte.
        if (pos + fields > size_) {
          RefuseLoad(result_,
                     "pattern %u row %u (offset 0x%X): the entry for channel %d "
                     "runs past the end of the module",
                     pattern, row, entry, channel);
          return false;
        }
        if (lead & kEntryHasNote) {
          const uint8_t note = m_[pos];
          const uint8_t instrument = m_[pos + 1];
          // Notes 1..96 index the keymap as note - 1, and 97 is turned into a key off before that
          // lookup.
          if (note > kNoteKeyOff) {
            RefuseLoad(result_,
                       "pattern %u row %u channel %d (offset 0x%X): note %u is "
                       "above 97",
                       pattern, row, channel, entry, note);
            return false;
          }
          // Number 0 and numbers above the count are let through, since ProcessNote does not
          // select an instrument for them. The first use is kept for the message.
          if (instrument >= 1 && instrument <= instrument_count_ &&
              !uses_[instrument].used) {
            uses_[instrument] = {true, pattern, row,
                                 static_cast<uint32_t>(channel)};
          }
        }
        pos += fields;
      }
    }
    // The span runs from the row count to just past the last row's zero byte.
    pattern_spans_[pattern] = {offset, pos};
    return true;
  }

  // Tests the fixed part of the block, then the sample headers whose number it gives, and only
  // then reads further into either.
  bool CheckInstrument(uint32_t n) {
    const FirstUse& use = uses_[n];
    const uint32_t offset =
        ReadU32(m_ + mxm_header::kInstrumentOffsets + 4 * (n - 1));
    // The fixed 0x100 bytes hold the keymap and both envelopes, the later of which ends at 0x9E +
    // 52 = 0xD2, so CheckEnvelope needs no size test of its own.
    if (static_cast<uint64_t>(offset) + mxm_instrument::kSampleHeaders > size_) {
      RefuseLoad(result_,
                 "instrument %u (used in pattern %u row %u channel %u) at "
                 "offset 0x%X lies past the end of the %u-byte module",
                 n, use.pattern, use.row, use.channel, offset, size_);
      return false;
    }
    const uint8_t* block = m_ + offset;
    const uint32_t samples = ReadU32(block + mxm_instrument::kSampleCount);
    // A keymap entry is one byte and can reach sample indexes 0..255, hence at most 256 samples.
    if (samples < 1 || samples > 256) {
      RefuseLoad(result_,
                 "instrument %u at offset 0x%X: sample count %u is outside "
                 "1..256",
                 n, offset, samples);
      return false;
    }
    // With 3 samples the block takes 0x100 + 16 * 3 = 304 bytes.
    const uint64_t end = static_cast<uint64_t>(offset) +
                         mxm_instrument::kSampleHeaders +
                         mxm_instrument::kSampleHeaderBytes * samples;
    if (end > size_) {
      RefuseLoad(result_,
                 "instrument %u at offset 0x%X: its %u sample headers run past "
                 "the end of the %u-byte module",
                 n, offset, samples, size_);
      return false;
    }
    instrument_spans_[n - 1] = {offset, end};
    if (!CheckEnvelope(n, offset, block + mxm_instrument::kVolumeEnvelope,
                       "volume") ||
        !CheckEnvelope(n, offset, block + mxm_instrument::kPanningEnvelope,
                       "panning")) {
      return false;
    }
    const uint8_t waveform = block[mxm_instrument::kVibratoWaveform];
    if (waveform > 3) {
      RefuseLoad(result_,
                 "instrument %u at offset 0x%X: auto-vibrato waveform %u is "
                 "above 3",
                 n, offset, waveform);
      return false;
    }
    // Only the samples that the keymap reaches can start; an entry at or
    // above the sample count is legal and starts nothing.
    bool reached[256] = {};
    // Several notes may share a sample; marking the samples first has each one checked once.
    for (uint32_t note = 0; note < mxm_instrument::kKeymapNotes; ++note) {
      const uint8_t index = block[mxm_instrument::kKeymap + note];
      if (index < samples) reached[index] = true;
    }
    for (uint32_t s = 0; s < samples; ++s) {
      if (reached[s] && !CheckSample(n, s, SampleHeaderOf(block, s))) {
        return false;
      }
    }
    return true;
  }

  // Serves both envelopes, which share one layout. Points after the final one are not looked at
  // and may hold anything.
  bool CheckEnvelope(uint32_t n, uint32_t offset, const uint8_t* envelope,
                     const char* which) {
    const uint32_t final_point = envelope[mxm_envelope::kFinalPoint];
    const uint32_t loop_start = envelope[mxm_envelope::kLoopStart];
    const uint32_t loop_end = envelope[mxm_envelope::kLoopEnd];
    if (final_point >= mxm_envelope::kPointCount) {
      RefuseLoad(result_,
                 "instrument %u at offset 0x%X: %s envelope final point %u is "
                 "above 11",
                 n, offset, which, final_point);
      return false;
    }
    for (uint32_t point = 0; point <= final_point; ++point) {
      // No segment leaves the final point, so its length may be 0. With final point 2, points 0
      // and 1 need a length, while the values of all three are checked.
      if (point < final_point && EnvelopeLength(envelope, point) == 0) {
        RefuseLoad(result_,
                   "instrument %u at offset 0x%X: %s envelope point %u has "
                   "segment length 0",
                   n, offset, which, point);
        return false;
      }
      const uint32_t value = EnvelopeValue(envelope, point);
      if (value > 64) {
        RefuseLoad(result_,
                   "instrument %u at offset 0x%X: %s envelope point %u has "
                   "value %u, above 64",
                   n, offset, which, point, value);
        return false;
      }
    }
    // The walk takes the loop only at a loop end before the final point; a
    // loop start past the final point would then walk beyond the points.
    if (loop_end < final_point && loop_start > final_point) {
      RefuseLoad(result_,
                 "instrument %u at offset 0x%X: %s envelope loop start %u lies "
                 "beyond the final point %u while its loop end %u is reached",
                 n, offset, which, loop_start, final_point, loop_end);
      return false;
    }
    return true;
  }

  // Start, loop start and end are voice addresses, counting bytes for 8-bit samples and 16-bit
  // values otherwise. They are compared as such first and turned into a byte offset only at the
  // end.
  bool CheckSample(uint32_t n, uint32_t s, const uint8_t* header) {
    const uint32_t start = ReadU24(header + mxm_sample::kStart);
    const uint32_t loop_start = ReadU24(header + mxm_sample::kLoopStart);
    const uint32_t end = ReadU24(header + mxm_sample::kEnd);
    const uint8_t mode = header[mxm_sample::kMode];
    const uint8_t volume = header[mxm_sample::kDefaultVolume];
    const bool sixteen = (mode & kMode16Bit) != 0;
    const bool loops = (mode & kModeLoop) != 0;
    const uint8_t allowed = kMode16Bit | kModeLoop | kModeBidirectional;
    // The three bits together make 0x1C. ProcessNote copies this byte unchanged into the channel's
    // voice mode.
    if (mode & ~allowed) {
      RefuseLoad(result_,
                 "instrument %u sample %u: voice mode 0x%02X has bits other "
                 "than 16-bit, loop and bidirectional",
                 n, s, mode);
      return false;
    }
    // ProcessNote copies the default into the channel volume, whose range is 0..64.
    if (volume > 64) {
      RefuseLoad(result_,
                 "instrument %u sample %u: default volume %u is above 64", n,
                 s, volume);
      return false;
    }
    // The end is exclusive. Requiring the start to be below it also means the end is at least 1,
    // so end - 1 further down cannot wrap.
    if (start >= end) {
      RefuseLoad(result_,
                 "instrument %u sample %u: start 0x%06X is not below its end "
                 "0x%06X",
                 n, s, start, end);
      return false;
    }
    // The loop start matters only when the loop bit is set; otherwise its value is left untested.
    if (loops && loop_start >= end) {
      RefuseLoad(result_,
                 "instrument %u sample %u: loop start 0x%06X is not below its "
                 "end 0x%06X",
                 n, s, loop_start, end);
      return false;
    }
    const uint32_t last = end - 1;
    if (sixteen) {
      // Every value must sit in the same 256 KB bank of the first megabyte:
      // the card's 16-bit addressing wraps within a bank.
      const uint32_t bank = start >> 17;
      const bool in_bank = (bank & 1) == 0 && bank < 8 && (last >> 17) == bank &&
                           (!loops || (loop_start >> 17) == bank);
      if (!in_bank) {
        RefuseLoad(result_,
                   "instrument %u sample %u: 16-bit sample 0x%06X..0x%06X "
                   "does not lie inside one 256 KB bank",
                   n, s, start, end);
        return false;
      }
    }
    // Converts the last value, not the end, because the end may lie just outside the bank. For a
    // 16-bit end of 0x20000, the last value 0x1FFFF gives 0x3FFFE + 2 = 0x40000 bytes, while
    // converting 0x20000 itself would give 0.
    const uint64_t last_byte =
        static_cast<uint64_t>(SampleByteOffset(last, sixteen)) + (sixteen ? 2 : 1);
    // The offset counts from the start of the sample data, so it is compared with that data's
    // length and not with the module size.
    if (last_byte > sample_bytes_) {
      RefuseLoad(result_,
                 "instrument %u sample %u: end 0x%06X lies past the %llu bytes "
                 "of sample data",
                 n, s, end, static_cast<unsigned long long>(sample_bytes_));
      return false;
    }
    return true;
  }

  // The loader decodes delta-coded sample data in place after these checks;
  // it must not rewrite any pattern or instrument that was checked.
  bool CheckDeltaOverlap() {
    // Without delta coding the samples are not rewritten, and sharing bytes with a pattern or
    // instrument does no harm.
    if (!(m_[mxm_header::kModuleFlags] & kDeltaCoded) || sample_bytes_ == 0) {
      return true;
    }
    // Ranges that only touch do not overlap: a pattern ending at 0x2000 may be followed by sample
    // data beginning there.
    const auto overlaps = [&](const Span& span) {
      return span.end > span.begin && span.begin < sample_data_.end &&
             sample_data_.begin < span.end;
    };
    for (uint32_t p = 0; p < kPatternEntries; ++p) {
      if (pattern_checked_[p] && overlaps(pattern_spans_[p])) {
        RefuseLoad(result_,
                   "pattern %u at offset 0x%X overlaps the delta-coded sample "
                   "data at offset 0x%X",
                   p, static_cast<uint32_t>(pattern_spans_[p].begin),
                   static_cast<uint32_t>(sample_data_.begin));
        return false;
      }
    }
    // Spans are stored by number minus one, uses by the number itself, hence the i + 1.
    for (uint32_t i = 0; i < kMaxInstruments; ++i) {
      if (uses_[i + 1].used && overlaps(instrument_spans_[i])) {
        RefuseLoad(result_,
                   "instrument %u at offset 0x%X overlaps the delta-coded "
                   "sample data at offset 0x%X",
                   i + 1, static_cast<uint32_t>(instrument_spans_[i].begin),
                   static_cast<uint32_t>(sample_data_.begin));
        return false;
      }
    }
    // The header begins at offset 0 and the sample data is not empty here, so comparing its
    // beginning is enough.
    if (sample_data_.begin < kModuleHeaderBytes) {
      RefuseLoad(result_,
                 "the delta-coded sample data at offset 0x%X overlaps the "
                 "module header",
                 static_cast<uint32_t>(sample_data_.begin));
      return false;
    }
    return true;
  }

  const uint8_t* m_;
  uint32_t size_;
  uint32_t buffer_bytes_;
  LoadResult& result_;
  // These counts stay 0 until CheckHeader has read them, and the later passes use them as limits.
  uint32_t song_length_ = 0;
  uint32_t channel_count_ = 0;
  uint32_t instrument_count_ = 0;
  Span sample_data_;
  uint64_t sample_bytes_ = 0;
  bool pattern_checked_[kPatternEntries] = {};
  Span pattern_spans_[kPatternEntries];
  // Indexed by the 1-based instrument number; entry 0 stays unused.
  FirstUse uses_[kMaxInstruments + 1];
  Span instrument_spans_[kMaxInstruments];
};

}  // namespace

// Gives true when every check passes; otherwise the refusal is in the result. The module pointer
// must cover size bytes, while buffer_bytes is just the limit that size is held to. Each call
// builds a fresh checker, about 8 KB on the stack.
bool ValidateModule(const uint8_t* module, uint32_t size, LoadResult& result, uint32_t buffer_bytes) {
  ModuleChecker checker(module, size, buffer_bytes, result);
  return checker.Run();
}

}  // namespace swirl
