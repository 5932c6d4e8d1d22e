// swirl-tune info MODULE
#include <cstdio>
#include <ostream>
#include <set>
#include <string>

#include "common/cli_style.h"
#include "common/text_format.h"
#include "music/load_result.h"
#include "music/module_format.h"
#include "music/validate_module.h"
#include "platform/machine.h"
#include "tools/swirl_tune/module_file.h"
#include "tools/swirl_tune/render.h"
#include "tools/swirl_tune/song_end.h"
#include "tools/swirl_tune/subcommands.h"
#include "tools/swirl_tune/terminal.h"

namespace swirl::tune {
namespace {

// The final point is an index, not a count, and the loop includes it: a final point of 2 prints
// points 0, 1 and 2.
std::string EnvelopeText(const uint8_t* e) {
  const uint32_t final_point = e[mxm_envelope::kFinalPoint];
  std::string text = Format("final %u, sustain %u, loop %u..%u, points", final_point,
                            e[mxm_envelope::kSustainPoint], e[mxm_envelope::kLoopStart],
                            e[mxm_envelope::kLoopEnd]);
  for (uint32_t i = 0; i <= final_point; ++i) {
    text += Format(" (%u,%u)", EnvelopeLength(e, i), EnvelopeValue(e, i));
  }
  return text;
}

std::string ModeText(uint8_t mode) {
  std::string text = (mode & kMode16Bit) ? "16-bit" : "8-bit";
  // Bidirectional is tested first, so a mode with both loop bits set is described as
  // bidirectional, not forward.
  if (mode & kModeBidirectional) {
    text += ", bidirectional loop";
  } else if (mode & kModeLoop) {
    text += ", forward loop";
  } else {
    text += ", no loop";
  }
  return text;
}

// Instrument numbers named by the cells of one (checked) pattern.
void CollectInstruments(const uint8_t* m, uint32_t offset, uint32_t count,
                        std::set<uint32_t>& used) {
  // A pattern starts with a 4-byte row count, followed by its packed rows. The walk has no end
  // pointer and trusts the row count and lead bytes, so the module must have passed ValidateModule
  // first.
  const uint32_t rows = ReadU32(m + offset);
  const uint8_t* p = m + offset + 4;
  for (uint32_t r = 0; r < rows; ++r) {
    // Each entry opens with a lead byte whose bits tell which fields follow; a zero lead byte ends
    // the row, so an empty row takes one byte.
    for (uint8_t lead = *p++; lead != 0; lead = *p++) {
      if (lead & kEntryHasNote) {
        // `p` is already past the lead byte, so the instrument is the second byte after it. Zero
        // and numbers above the instrument count are left out of the set.
        if (p[1] >= 1 && p[1] <= count) used.insert(p[1]);
        p += 2;
      }
      // These skips keep `p` on the next lead byte. An entry with a note, a volume and an effect
      // takes 1 + 2 + 1 + 2 = 6 bytes; a wrong step here would make the rest of the pattern be
      // read as garbage.
      if (lead & kEntryHasVolume) p += 1;
      if (lead & kEntryHasEffect) p += 2;
    }
  }
}

// A name from an XM file, without its trailing spaces, quoted; nothing
// when it is empty.
std::string Named(std::string name) {
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
  // The two leading spaces belong to the result, so an unnamed item leaves no gap in the line.
  return name.empty() ? "" : "  \"" + name + "\"";
}

// Start and end count sample values, not bytes. A start of 0x100 and an end of 0x300 give 512
// values, which is 1024 bytes when the sample is 16-bit.
std::string SampleSize(const uint8_t* h) {
  const uint32_t values = ReadU24(h + mxm_sample::kEnd) - ReadU24(h + mxm_sample::kStart);
  const bool sixteen = (h[mxm_sample::kMode] & kMode16Bit) != 0;
  return Format("%u values (%u bytes), %s", values, sixteen ? 2 * values : values, ModeText(h[mxm_sample::kMode]).c_str());
}

// The short form: the song, then each instrument and its samples with their
// names and sizes, those the song does not play marked.
void PrintSummary(const uint8_t* m, uint32_t song_length, uint32_t channels, const xm::Module* xm,
                  std::ostream& out) {
  namespace f = mxm_header;
  const uint32_t instrument_count = ReadU32(m + f::kInstrumentCount);
  out << Format("orders          %u, speed %u, tempo %u, %s\n", song_length, m[f::kInitialSpeed],
                m[f::kInitialTempo], (m[f::kModuleFlags] & kLinearPitch) ? "linear pitch" : "Amiga-style periods");
  std::set<uint32_t> used;
  std::set<uint32_t> patterns;
  // The set keeps a pattern once however often the orders repeat it, so its cells are walked a
  // single time below.
  for (uint32_t o = 0; o < song_length; ++o) patterns.insert(m[f::kOrderTable + o]);
  for (uint32_t p : patterns) CollectInstruments(m, ReadU32(m + f::kPatternOffsets + 4 * p), instrument_count, used);
  if (xm != nullptr && xm->Channels != channels) {
    out << Format("channels        %u (converted to %u, one for each voice of the card)\n", xm->Channels, channels);
  } else {
    out << Format("channels        %u\n", channels);
  }
  out << Format("instruments     %u, %zu played\n", instrument_count, used.size());
  for (uint32_t n = 1; n <= instrument_count; ++n) {
    // Instruments are numbered from 1 but stored from 0. The pointer is null for an MXM input, and
    // also when the converted module has more instruments than the XM lists.
    const xm::Instrument* named = xm != nullptr && n <= xm->Instruments.size() ? &xm->Instruments[n - 1] : nullptr;
    out << Format("%3u", n);
    if (named != nullptr) out << Named(named->Name);
    if (used.count(n) == 0) {
      // The loader checks only the instruments the song plays; the others are not read.
      out << "  (not played)\n";
      continue;
    }
    out << "\n";
    // The offset table holds 4 bytes for each instrument, so instrument 3 is found at byte 8 of
    // the table. Its offset counts from the start of the module.
    const uint8_t* inst = m + ReadU32(m + f::kInstrumentOffsets + 4 * (n - 1));
    const uint32_t samples = ReadU32(inst + mxm_instrument::kSampleCount);
    for (uint32_t s = 0; s < samples; ++s) {
      const uint8_t* h = SampleHeaderOf(inst, s);
      out << Format("      sample %u", s);
      // A sample that the XM does not list falls back to the size and loop mode in the converted
      // header.
      if (named != nullptr && s < named->Samples.size()) {
        // The XM's own sample, as the musician knows it.
        const xm::Sample& x = named->Samples[s];
        const size_t values = x.Data.size();
        out << Named(x.Name)
            << Format("  %zu values (%zu bytes), %s\n", values, x.SixteenBit ? 2 * values : values,
                      x.SixteenBit ? "16-bit" : "8-bit");
      } else {
        out << "  " << SampleSize(h) << "\n";
      }
    }
  }
}

}  // namespace

// Reads the module, validates it and finds its length, then prints either the short summary or the
// full listing. Returns 1 when reading or validation fails, before anything goes to `out`.
int Info(const InfoOptions& o, std::ostream& out, std::ostream& err) {
  const std::string& path = o.module;
  ModuleInput input;
  std::string message;
  if (!ReadModuleInput(path, "swirl-tune info: ", err, input, message)) {
    err << "swirl-tune info: " << message << "\n";
    return 1;
  }
  const std::vector<uint8_t>& bytes = input.bytes;
  LoadResult check;
  // This must come before the header is read: the code below follows offsets and counts from the
  // module without checking them again.
  if (!ValidateModule(bytes.data(), static_cast<uint32_t>(bytes.size()), check, kToolModuleBytes)) {
    err << "swirl-tune info: " << cli::Quoted(path) << ": " << check.Message << "\n";
    return 1;
  }
  const uint8_t* m = bytes.data();
  namespace f = mxm_header;
  const uint32_t song_length = ReadU32(m + f::kSongLength);
  const uint32_t instrument_count = ReadU32(m + f::kInstrumentCount);
  const uint32_t channels = ReadU32(m + f::kChannelCount);
  const uint8_t flags = m[f::kModuleFlags];

  // Points into `input`, which has to outlive it. Null means there is no XM to take names from,
  // and the code below tests for that.
  const xm::Module* xm = input.xm ? &*input.xm : nullptr;
  if (xm != nullptr) {
    out << Format("module          %s (XM, %zu bytes; %zu bytes converted)\n", path.c_str(), input.file_bytes,
                  bytes.size());
    out << "title           " << (xm->Name.empty() ? "(none)" : "\"" + xm->Name + "\"") << "\n";
  } else {
    out << Format("module          %s (MXM, %zu bytes)\n", path.c_str(), bytes.size());
    out << "title           (an MXM module keeps no title or names)\n";
  }
  // The search is limited to kRenderLimitSeconds, turned into timer counts, so a song that never
  // comes back to a played row still ends the search. The result is divided by the same rate to
  // get seconds.
  const SongEnd end = FindSongEnd(bytes, 0, static_cast<uint64_t>(kRenderLimitSeconds * Machine::kTimerHz));
  const double seconds = static_cast<double>(end.counts) / Machine::kTimerHz;
  if (end.found) {
    out << "length          " << ClockText(seconds) << Format(" (then it comes back to order %u, row %u)\n", end.order, end.row);
  } else {
    out << "length          more than " << ClockText(seconds) << " (it does not come back to a row it played)\n";
  }
  if (!o.full) {
    PrintSummary(m, song_length, channels, xm, out);
    return 0;
  }
  out << Format("song length     %u\n", song_length);
  out << Format("restart         %u\n", ReadU32(m + f::kRestartPosition));
  // The converted channel count can differ from the XM's, so both are shown; the initial pans
  // below follow the converted count.
  if (xm != nullptr && xm->Channels != channels) {
    out << Format("channels        %u (the converted module has %u, one for each voice of the card)\n", xm->Channels,
                  channels);
  } else {
    out << Format("channels        %u\n", channels);
  }
  out << Format("speed           %u\n", m[f::kInitialSpeed]);
  out << Format("tempo           %u\n", m[f::kInitialTempo]);
  out << Format("flags           0x%02X%s%s%s\n", flags, (flags & kLinearPitch) ? " linear-pitch" : " amiga-periods",
                (flags & kKeepChannelPan) ? " keep-channel-pan" : "",
                (flags & kDeltaCoded) ? " delta-coded" : "");
  // The two sizes use different units: the 16-bit figure is in words and must be doubled to
  // compare it with the 8-bit bytes.
  out << Format("sample data     offset 0x%X, %u bytes 8-bit, %u words 16-bit\n",
                ReadU32(m + f::kSampleDataOffset), ReadU32(m + f::kSampleBytes8),
                ReadU32(m + f::kSampleWords16));
  out << Format("periods         %d..%d\n", ReadS32(m + f::kMinPeriod), ReadS32(m + f::kMaxPeriod));
  out << "initial pan    ";
  for (uint32_t c = 0; c < channels; ++c) out << ' ' << int(m[f::kInitialPan + c]);
  out << "\norders         ";
  // The orders print in playing order with their repeats, while the set gathers each pattern once.
  // With orders 2, 0, 2 the line shows all three, and the listing below has pattern 0, then
  // pattern 2.
  std::set<uint32_t> patterns;
  for (uint32_t o = 0; o < song_length; ++o) {
    out << ' ' << int(m[f::kOrderTable + o]);
    patterns.insert(m[f::kOrderTable + o]);
  }
  out << "\n";
  std::set<uint32_t> used;
  for (uint32_t p : patterns) {
    const uint32_t offset = ReadU32(m + f::kPatternOffsets + 4 * p);
    out << Format("pattern %-3u     %u rows at offset 0x%X\n", p, ReadU32(m + offset), offset);
    // `used` grows across the patterns, so the instrument listing must wait until this loop has
    // finished.
    CollectInstruments(m, offset, instrument_count, used);
  }
  out << Format("instruments     %zu of %u used by the song\n", used.size(), instrument_count);
  for (uint32_t n = 1; n <= instrument_count; ++n) {
    const xm::Instrument* named = xm != nullptr && n <= xm->Instruments.size() ? &xm->Instruments[n - 1] : nullptr;
    out << Format("instrument %-3u  ", n);
    if (named != nullptr) out << "\"" << named->Name << "\" ";
    if (used.count(n) == 0) {
      // The loader checks only the instruments the song plays; the others are not read.
      out << "not played\n";
      continue;
    }
    // Read only after the played test above, because the offset of an unplayed instrument has not
    // been validated.
    const uint32_t offset = ReadU32(m + f::kInstrumentOffsets + 4 * (n - 1));
    const uint8_t* inst = m + offset;
    const uint32_t samples = ReadU32(inst + mxm_instrument::kSampleCount);
    out << Format("%u samples at offset 0x%X, fadeout %u, auto-vibrato "
                  "wave %u sweep %u depth %u rate %u\n",
                  samples, offset, ReadU16(inst + mxm_instrument::kFadeout),
                  inst[mxm_instrument::kVibratoWaveform], inst[mxm_instrument::kVibratoSweep],
                  inst[mxm_instrument::kVibratoDepth], inst[mxm_instrument::kVibratoRate]);
    out << "  keymap        ";
    // The keymap holds one byte for each note, printed as a number; without the int cast the
    // stream would write it as a character.
    for (uint32_t k = 0; k < mxm_instrument::kKeymapNotes; ++k) {
      out << ' ' << int(inst[mxm_instrument::kKeymap + k]);
    }
    out << "\n  volume env    " << EnvelopeText(inst + mxm_instrument::kVolumeEnvelope) << "\n";
    out << "  panning env   " << EnvelopeText(inst + mxm_instrument::kPanningEnvelope) << "\n";
    for (uint32_t s = 0; s < samples; ++s) {
      const uint8_t* h = SampleHeaderOf(inst, s);
      out << Format("  sample %-3u    ", s);
      // Only the name comes from the XM here. The values that follow are read from the converted
      // header, unlike the summary, which shows the XM's own sizes.
      if (named != nullptr && s < named->Samples.size()) out << "\"" << named->Samples[s].Name << "\" ";
      // Start, loop and end are 24-bit positions, hence six hex digits. The pitch offset is signed
      // and can print as negative.
      out << Format("%s, start 0x%06X, loop 0x%06X, end 0x%06X, volume %u, "
                    "pan %u, pitch offset %d\n",
                    ModeText(h[mxm_sample::kMode]).c_str(), ReadU24(h + mxm_sample::kStart),
                    ReadU24(h + mxm_sample::kLoopStart), ReadU24(h + mxm_sample::kEnd),
                    h[mxm_sample::kDefaultVolume], h[mxm_sample::kDefaultPan],
                    ReadS16(h + mxm_sample::kPitchOffset));
    }
  }
  return 0;
}

}  // namespace swirl::tune
