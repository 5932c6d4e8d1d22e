// Damaged and hostile modules are refused with a message; legal oddities
// still load.
#include <gtest/gtest.h>

#include "music/effect_commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "music/load_module.h"
#include "music/module_format.h"
#include "music/replay.h"
#include "music/validate_module.h"
#include "tests/music/music_test_support.h"

namespace swirl::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Values go in low byte first. Bits above the sixteenth are dropped, which lets Put24 and Put32
// pass their whole value. Nothing checks the bounds, so the field must already lie inside b.
void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put24(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v);
  b[at + 2] = static_cast<uint8_t>(v >> 16);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v);
  Put16(b, at + 2, v >> 16);
}

// Two patterns, one instrument with an 8-bit and a 16-bit sample and
// envelopes on both: every part the checks look at is present.
mxm::Module BaseModule() {
  mxm::Module m = SmallModule(2, 4);
  m.Patterns.emplace_back(2, 2);
  m.Orders = {0, 1};
  mxm::Cell& a = m.Patterns[0].At(0, 0);
  a.Note = 49;
  a.Instrument = 1;
  a.Volume = 0x40;
  a.Effect = 0x0A;
  a.Parameter = 0x01;
  m.Patterns[0].At(1, 1).Note = 50;
  m.Patterns[0].At(1, 1).Instrument = 1;
  m.Patterns[1].At(1, 0).Note = mxm::kKeyOff;
  mxm::Instrument& inst = m.Instruments[0];
  mxm::Sample wide = RampSample(40, mxm::LoopMode::kBidirectional);
  wide.SixteenBit = true;
  inst.Samples.push_back(wide);
  for (size_t n = 48; n < 96; ++n) inst.Keymap[n] = 1;
  // Each pair is a segment length and a value. The final point, 2, may have length 0; on an
  // earlier point that is one of the damages below.
  inst.Volume = mxm::Envelope::Segments({{4, 64}, {4, 20}, {0, 32}});
  inst.Volume.SustainPoint = 1;
  inst.Panning = mxm::Envelope::Segments({{8, 0}, {0, 64}});
  return m;
}

// One table entry: what to do to a base module, and the text expected back. edit changes the
// model, for damage that alters sizes or packed rows; patch changes the written bytes and finds
// its fields through the writer's layout. Either may be null, and Damaged then skips it.
struct Damage {
  const char* name;
  std::function<void(mxm::Module&)> edit;          // before writing
  std::function<void(Bytes&, const mxm::Layout&)> patch;  // after writing
  // Matched as a substring, so an entry can leave out parts of the text. The legal oddities leave
  // it empty and never compare it.
  const char* message;  // part of the expected message
};

// Index 0 here is the instrument that cells and messages call 1.
uint32_t Instrument0(const mxm::Layout& l) { return l.InstrumentOffsets[0]; }
uint32_t Sample(const mxm::Layout& l, uint32_t s) {
  return l.InstrumentOffsets[0] + mxm_instrument::kSampleHeaders + 16 * s;
}
// The envelope starts with four bytes: final point, sustain point, loop start and loop end. Four
// bytes per point follow, a 16-bit length and then a 16-bit value, so point 1 has its length at +
// 4 + 4 and point 0 its value at + 4 + 2.
uint32_t VolumeEnvelope(const mxm::Layout& l) {
  return Instrument0(l) + mxm_instrument::kVolumeEnvelope;
}

// The row count is given apart from the bytes, so the two can disagree. In the rows, a flag byte
// holds the channel in its low five bits; 0x20 announces note and instrument, 0x40 a volume, 0x80
// effect and parameter, and a zero byte ends the row. {0, 0x42, 0x10, 0} is thus an empty row and
// then a row with a volume for channel 2.
mxm::Pattern PackedPattern(std::vector<uint8_t> rows, uint32_t count) {
  return mxm::Pattern::Packed(count, std::move(rows));
}

// Offsets in the messages follow from the base module. The header ends at 1872, or 0x750. Pattern
// 0 takes 17 bytes: 4 for its row count, 7 for row 0 with its full cell, 4 for row 1 with note and
// instrument, and 1 for each of the two empty rows. Pattern 1 therefore starts at 0x761 and its
// rows at 0x765. A change to the cells of pattern 0 can move these.
const Damage kDamages[] = {
    {"shorter than the header", nullptr,
     [](Bytes& b, const mxm::Layout&) { b.resize(100); }, "shorter than its 1872-byte header"},
    {"larger than the module buffer", nullptr,
     [](Bytes& b, const mxm::Layout&) { b.resize(700001); }, "larger than the 700000-byte module buffer"},
    {"song length 0", nullptr,
     [](Bytes& b, const mxm::Layout&) { Put32(b, mxm_header::kSongLength, 0); },
     "song length 0 is outside 1..256"},
    {"song length 257", nullptr,
     [](Bytes& b, const mxm::Layout&) { Put32(b, mxm_header::kSongLength, 257); },
     "song length 257"},
    {"restart position at the song length", nullptr,
     [](Bytes& b, const mxm::Layout&) { Put32(b, mxm_header::kRestartPosition, 2); },
     "restart position 2 is not below the song length 2"},
    {"channel count 0", nullptr,
     [](Bytes& b, const mxm::Layout&) { Put32(b, mxm_header::kChannelCount, 0); },
     "channel count 0 is outside 1..32"},
    {"channel count 33", nullptr,
     [](Bytes& b, const mxm::Layout&) { Put32(b, mxm_header::kChannelCount, 33); },
     "channel count 33"},
    {"instrument count 129", nullptr,
     [](Bytes& b, const mxm::Layout&) { Put32(b, mxm_header::kInstrumentCount, 129); },
     "instrument count 129 is above 128"},
    {"speed 0", nullptr, [](Bytes& b, const mxm::Layout&) { b[mxm_header::kInitialSpeed] = 0; },
     "initial speed is 0"},
    {"tempo 0", nullptr, [](Bytes& b, const mxm::Layout&) { b[mxm_header::kInitialTempo] = 0; },
     "initial tempo is 0"},
    {"sample data past the end", nullptr,
     [](Bytes& b, const mxm::Layout&) { Put32(b, mxm_header::kSampleWords16, 0x10000000); },
     "runs past the end of the"},
    {"pattern offset past the end", nullptr,
     [](Bytes& b, const mxm::Layout&) { Put32(b, mxm_header::kPatternOffsets + 4, 0xFFFFFFF0); },
     "order 1: pattern 1 at offset 0xFFFFFFF0 lies past the end"},
    {"instrument offset past the end", nullptr,
     [](Bytes& b, const mxm::Layout&) { Put32(b, mxm_header::kInstrumentOffsets, 0x7FFFFFFF); },
     "instrument 1 (used in pattern 0 row 0 channel 0) at offset 0x7FFFFFFF lies past the end"},
    {"row count 0", nullptr,
     [](Bytes& b, const mxm::Layout& l) { Put32(b, l.PatternOffsets[1], 0); },
     "pattern 1 at offset 0x761: row count 0 is outside 1..256"},
    {"row count 257",
     [](mxm::Module& m) { m.Patterns[1] = PackedPattern(std::vector<uint8_t>(257, 0), 257); },
     nullptr, "row count 257 is outside 1..256"},
    {"channel at the channel count",
     [](mxm::Module& m) { m.Patterns[1] = PackedPattern({0, 0x42, 0x10, 0}, 2); }, nullptr,
     "pattern 1 row 1 (offset 0x766): entry for channel 2, not below the channel count 2"},
    {"channels out of order",
     [](mxm::Module& m) { m.Patterns[1] = PackedPattern({0x41, 0x10, 0x40, 0x10, 0, 0}, 2); },
     nullptr, "entry for channel 0 after channel 1"},
    {"a channel twice",
     [](mxm::Module& m) { m.Patterns[1] = PackedPattern({0x41, 0x10, 0x41, 0x10, 0, 0}, 2); },
     nullptr, "entry for channel 1 after channel 1"},
    {"note above key off",
     [](mxm::Module& m) { m.Patterns[1] = PackedPattern({0x21, 98, 0, 0, 0}, 2); }, nullptr,
     "pattern 1 row 0 channel 1 (offset 0x765): note 98 is above 97"},
    {"pattern without its ending zero",
     [](mxm::Module& m) {
       // Without instruments and their samples, pattern 1 is the last thing in the file, so its
       // missing zero byte runs into the end instead of into other data.
       m.Instruments.clear();
       // Four empty rows take 8 bytes with the row count, which puts pattern 1 at 0x758 and its
       // row 1 at 0x75F. The whole is 1872 + 8 + 9 = 1889 bytes.
       m.Patterns[0] = mxm::Pattern(4, 2);
       m.Patterns[1] = PackedPattern({0x40, 0x10, 0, 0x40, 0x10}, 2);
     },
     nullptr, "pattern 1 row 1 (offset 0x75F): the row runs past the end of the 1889-byte module without its ending zero byte"},
    {"entry cut off by the end of the file",
     [](mxm::Module& m) {
       m.Instruments.clear();
       m.Patterns[0] = mxm::Pattern(4, 2);
       // 0xE1 announces five more bytes for channel 1, and only one is left in the file.
       m.Patterns[1] = PackedPattern({0, 0xE1, 1}, 2);
     },
     nullptr, "the entry for channel 1 runs past the end"},
    {"sample count 0", nullptr,
     [](Bytes& b, const mxm::Layout& l) { Put32(b, Instrument0(l), 0); },
     "sample count 0 is outside 1..256"},
    {"sample headers past the end", nullptr,
     [](Bytes& b, const mxm::Layout& l) { Put32(b, Instrument0(l), 256); },
     "its 256 sample headers run past the end"},
    {"final envelope point 12", nullptr,
     [](Bytes& b, const mxm::Layout& l) { b[VolumeEnvelope(l)] = 12; },
     "volume envelope final point 12 is above 11"},
    {"panning envelope final point 200", nullptr,
     [](Bytes& b, const mxm::Layout& l) {
       b[Instrument0(l) + mxm_instrument::kPanningEnvelope] = 200;
     },
     "panning envelope final point 200"},
    {"segment length 0 before the final point", nullptr,
     [](Bytes& b, const mxm::Layout& l) { Put16(b, VolumeEnvelope(l) + 4 + 4, 0); },
     "volume envelope point 1 has segment length 0"},
    {"envelope value above 64", nullptr,
     [](Bytes& b, const mxm::Layout& l) { Put16(b, VolumeEnvelope(l) + 4 + 2, 65); },
     "volume envelope point 0 has value 65, above 64"},
    {"loop start above 11 with a reached loop end", nullptr,
     [](Bytes& b, const mxm::Layout& l) {
       // The loop end, 1, comes before the final point, 2, so it counts as reached and the loop
       // start matters; 12 is past even the highest possible point, 11.
       b[VolumeEnvelope(l) + 2] = 12;
       b[VolumeEnvelope(l) + 3] = 1;
     },
     "loop start 12 lies beyond the final point 2 while its loop end 1 is reached"},
    {"loop start past the final point with a reached loop end", nullptr,
     [](Bytes& b, const mxm::Layout& l) {
       b[VolumeEnvelope(l) + 2] = 5;
       b[VolumeEnvelope(l) + 3] = 0;
     },
     "loop start 5 lies beyond the final point 2"},
    {"auto-vibrato waveform 4", nullptr,
     [](Bytes& b, const mxm::Layout& l) { b[Instrument0(l) + mxm_instrument::kVibratoWaveform] = 4; },
     "auto-vibrato waveform 4 is above 3"},
    {"voice mode with a stop bit", nullptr,
     [](Bytes& b, const mxm::Layout& l) { b[Sample(l, 0) + mxm_sample::kMode] |= 0x01; },
     "instrument 1 sample 0: voice mode 0x09"},
    {"default volume 65", nullptr,
     [](Bytes& b, const mxm::Layout& l) { b[Sample(l, 0) + mxm_sample::kDefaultVolume] = 65; },
     "instrument 1 sample 0: default volume 65 is above 64"},
    {"sample start at its end", nullptr,
     [](Bytes& b, const mxm::Layout& l) { Put24(b, Sample(l, 0) + mxm_sample::kStart, 64); },
     "start 0x000040 is not below its end 0x000040"},
    {"sample end past the sample data", nullptr,
     [](Bytes& b, const mxm::Layout& l) { Put24(b, Sample(l, 0) + mxm_sample::kEnd, 0x80000); },
     "end 0x080000 lies past the"},
    {"loop start at the end", nullptr,
     [](Bytes& b, const mxm::Layout& l) { Put24(b, Sample(l, 0) + mxm_sample::kLoopStart, 64); },
     "loop start 0x000040 is not below its end"},
    {"16-bit sample across a bank", nullptr,
     [](Bytes& b, const mxm::Layout& l) {
       // Positions of a 16-bit sample count words, so a 256 KB bank is 0x20000 of them and this
       // range straddles the border. The end also lies past the sample data; the expected text
       // shows that the bank is checked first, which is why the next entry needs an end as low as
       // 0x1000.
       Put24(b, Sample(l, 1) + mxm_sample::kStart, 0x1FFF0);
       Put24(b, Sample(l, 1) + mxm_sample::kEnd, 0x20010);
     },
     "instrument 1 sample 1: 16-bit sample 0x01FFF0..0x020010 does not lie inside one 256 KB bank"},
    {"16-bit sample past the sample data", nullptr,
     [](Bytes& b, const mxm::Layout& l) { Put24(b, Sample(l, 1) + mxm_sample::kEnd, 0x1000); },
     "instrument 1 sample 1: end 0x001000 lies past the"},
    {"delta-coded data over a pattern",
     [](mxm::Module& m) { m.DeltaCoded = true; },
     [](Bytes& b, const mxm::Layout& l) {
       // This entry needs both hooks: the flag is set before writing, but where pattern 1 lies is
       // known only from the layout afterwards.
       Put32(b, mxm_header::kSampleDataOffset, l.PatternOffsets[1]);
     },
     "overlaps the delta-coded sample data"},
};

Bytes Damaged(const Damage& d) {
  mxm::Module m = BaseModule();
  if (d.edit) d.edit(m);
  mxm::WriteResult w = mxm::WriteModule(m);
  EXPECT_TRUE(w.Ok()) << w.Error;
  Bytes bytes = w.Bytes;
  if (d.patch) d.patch(bytes, w.Placement);
  return bytes;
}

// Only the result survives the call: the module copy, the player state and the card are gone on
// return, so a test that goes on to play builds its own player.
LoadResult LoadExact(const Bytes& source) {
  // An exact-size heap copy, so that any read past the end is caught.
  Bytes bytes = source;
  FakeCard card;
  auto state = std::make_unique<PlayerState>();
  CardSetting setting;
  setting.CardPort = 0x220;
  return LoadModule(bytes.data(), static_cast<uint32_t>(bytes.size()), *state, 65536,
                    setting, card);
}

TEST(DamagedModule, TheBaseModuleLoads) {
  EXPECT_EQ(LoadExact(Write(BaseModule())).Loaded, 1);
}

TEST(DamagedModule, EachDamageIsRefusedWithItsMessage) {
  for (const Damage& d : kDamages) {
    const LoadResult r = LoadExact(Damaged(d));
    EXPECT_EQ(r.Loaded, 0) << d.name;
    if (std::getenv("SWIRL_SHOW_MESSAGES")) std::printf("%-50s %s\n", d.name, r.Message);
    EXPECT_NE(std::strstr(r.Message, d.message), nullptr)
        << d.name << ": got \"" << r.Message << "\"";
  }
}

// Tries every length from an empty buffer to one byte short of the whole, so the loss of even the
// last byte has to be noticed. Stops at the first length that loads or gives no message.
TEST(DamagedModule, EveryTruncationIsRefused) {
  const Bytes whole = Write(BaseModule());
  for (size_t length = 0; length < whole.size(); ++length) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    const LoadResult r = LoadExact(cut);
    ASSERT_EQ(r.Loaded, 0) << length;
    ASSERT_NE(r.Message[0], '\0') << length;
  }
}

// Values the format allows although they look odd: nothing refers to them,
// or the replay gives them a meaning.
TEST(DamagedModule, LegalOdditiesLoadAndPlay) {
  const Damage legal[] = {
      {"keymap entry at the sample count", nullptr,
       [](Bytes& b, const mxm::Layout& l) { b[Instrument0(l) + mxm_instrument::kKeymap + 48] = 2; },
       ""},
      {"unused offsets hold anything", nullptr,
       [](Bytes& b, const mxm::Layout&) {
         // The module has patterns 0 and 1 and a single instrument, so offset slots 9 and 5 belong
         // to nothing.
         Put32(b, mxm_header::kPatternOffsets + 4 * 9, 0xFFFFFFFF);
         Put32(b, mxm_header::kInstrumentOffsets + 4 * 5, 0xFFFFFFFF);
         b[mxm_header::kOrderTable + 2] = 200;  // past the song length
       },
       ""},
      {"sustain and loop never reached", nullptr,
       [](Bytes& b, const mxm::Layout& l) {
         // With final point 2, neither sustain point 40 nor loop end 255 is ever reached, so a
         // loop start of 200 is accepted here, although one past the final point is refused when
         // the loop end is reachable.
         b[VolumeEnvelope(l) + 1] = 40;
         b[VolumeEnvelope(l) + 2] = 200;
         b[VolumeEnvelope(l) + 3] = 255;
       },
       ""},
      {"instrument number above the count in a cell",
       [](mxm::Module& m) { m.Patterns[1].At(0, 1) = {49, 77, 0, 0, 0, false}; }, nullptr, ""},
  };
  for (const Damage& d : legal) {
    Bytes bytes = Damaged(d);
    const LoadResult r = LoadExact(bytes);
    EXPECT_EQ(r.Loaded, 1) << d.name << ": " << r.Message;
    if (r.Loaded) {
      auto player = StartPlayer(bytes);
      player->Tick(200);
    }
  }
}

}  // namespace
}  // namespace swirl::test

namespace swirl::test {
namespace {

// Random damage anywhere: whatever the checks let through must play without
// reading or writing outside the module (the sanitizer builds catch that).
TEST(DamagedModule, RandomDamageIsRefusedOrPlaysSafely) {
  mxm::Module base = BaseModule();
  // Envelope and effect variety for the damage to work on.
  Put(base, 0, 2, 0, 60, 1, 0xF3, fx::kEnvelopePosition, 9);
  Put(base, 0, 3, 1, 0, 1, 0x55, fx::kNoteDelay, 2);
  Put(base, 1, 0, 1, 50, 1, 0, fx::kPatternBreak, 0x01);
  const Bytes whole = Write(base);
  // The seed is fixed, so each run damages the same bytes and a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, the lowest one after two steps,
    // so they are dropped.
    return seed >> 8;
  };
  int loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    Bytes bytes = whole;
    const int flips = 1 + static_cast<int>(next() % 4);
    for (int f = 0; f < flips; ++f) {
      // A draw may equal the old byte or hit the same place twice, so a round can change fewer
      // bytes than flips, even none.
      bytes[next() % bytes.size()] = static_cast<uint8_t>(next());
    }
    FakeCard card;
    auto state = std::make_unique<PlayerState>();
    CardSetting setting;
    setting.CardPort = 0x220;
    const LoadResult r = LoadModule(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                    *state, 65536, setting, card);
    if (!r.Loaded) {
      ASSERT_NE(r.Message[0], '\0');
      continue;
    }
    ++loaded;
    state->VoiceCount = 14;
    StartReplay(*state, 0);
    for (int t = 0; t < 300; ++t) {
      ReplayTick(*state);
      // The count comes from the loaded header, which the damage may have changed.
      for (uint32_t c = 0; c < state->Header.ChannelCount; ++c) {
        ASSERT_LE(state->Channels[c].VolumeOut, 128);
      }
    }
  }
  // Guards the test itself: were nearly every round refused, the play loop would prove little.
  EXPECT_GT(loaded, 100);  // the damage often lands where it is harmless
}

}  // namespace
}  // namespace swirl::test
