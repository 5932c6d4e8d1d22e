// Loading: magic, card checks, relocation, delta decoding, upload.
#include <gtest/gtest.h>

#include <cstring>

#include "music/card_memory.h"
#include "music/load_module.h"
#include "music/module_format.h"
#include "tests/music/music_test_support.h"

namespace swirl::test {
namespace {

constexpr uint16_t kPort = 0x220;

// A module whose instrument has the given samples, played by one cell.
mxm::Module ModuleWithSamples(std::vector<mxm::Sample> samples, bool delta) {
  // The ramp sample of SmallModule's only instrument gives way to the given samples. Cells number
  // notes and instruments from 1, so 1 in the cell below is Instruments[0].
  mxm::Module m = SmallModule(1, 1);
  m.Instruments[0].Samples = std::move(samples);
  m.Patterns[0].At(0, 0).Note = 49;
  m.Patterns[0].At(0, 0).Instrument = 1;
  m.DeltaCoded = delta;
  return m;
}

mxm::Sample Values8(std::vector<int16_t> values) {
  mxm::Sample s;
  s.Data = std::move(values);
  return s;
}

mxm::Sample Values16(std::vector<int16_t> values) {
  mxm::Sample s = Values8(std::move(values));
  s.SixteenBit = true;
  return s;
}

LoadResult Load(std::vector<uint8_t>& bytes, PlayerState& state, FakeCard& card,
                uint16_t port = kPort) {
  // The buffer goes in as writable because the loader decodes in it and clears its delta flag; a
  // second Load of the same bytes therefore starts from a changed module. Port 0 stands for a
  // missing setting.
  CardSetting setting;
  setting.CardPort = port;
  return LoadModule(bytes.data(), static_cast<uint32_t>(bytes.size()), state, 65536,
                    setting, card);
}

TEST(LoadModule, DecodesDeltasInPlaceAndUploadsTheDecodedData) {
  // Decoded 10, 0, 246 are stored as the differences 10, 246, 246.
  mxm::WriteResult w = mxm::WriteModule(ModuleWithSamples(
      {Values8({10, 0, -10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})}, true));
  ASSERT_TRUE(w.Ok()) << w.Error;
  std::vector<uint8_t> bytes = w.Bytes;
  const uint32_t data = w.Placement.SampleDataOffset;
  // The first byte is coded against 0, so it is 10 itself. Both 0 - 10 and -10 - 0 give -10, which
  // a byte holds as 246.
  EXPECT_EQ(bytes[data + 0], 10);
  EXPECT_EQ(bytes[data + 1], 246);
  EXPECT_EQ(bytes[data + 2], 246);

  FakeCard card;
  auto state = std::make_unique<PlayerState>();
  ASSERT_EQ(Load(bytes, *state, card).Loaded, 1);
  // The running sum brings the values back: 10, then 10 + 246 = 256, which wraps to 0, then 0 +
  // 246 = 246.
  EXPECT_EQ(bytes[data + 0], 10);
  EXPECT_EQ(bytes[data + 1], 0);
  EXPECT_EQ(bytes[data + 2], 246);
  // These two bytes have to be checked together. Undecoded data would leave 246 and 246 on the
  // card, and no upload at all would leave 0 and 0.
  EXPECT_EQ(card.memory[1], 0);
  EXPECT_EQ(card.memory[2], 246);
  // The flag is cleared in the module, kept in the state's copy.
  EXPECT_EQ(bytes[mxm_header::kModuleFlags] & kDeltaCoded, 0);
  EXPECT_NE(state->Header.ModuleFlags & kDeltaCoded, 0);
}

TEST(LoadModule, EightAndSixteenBitPartsRunSeparatelyAcrossSamples) {
  const std::vector<int16_t> a = {5, 100, -7};
  const std::vector<int16_t> b = {-7, 3};
  const std::vector<int16_t> c = {1000, -2000, 30000};
  // From 30000 to -32768 the difference does not fit 16 bits: -62768 wraps to 2768, and 30000 +
  // 2768 wraps back to -32768 on decoding.
  const std::vector<int16_t> d = {-32768, 12};
  mxm::WriteResult w = mxm::WriteModule(
      ModuleWithSamples({Values8(a), Values8(b), Values16(c), Values16(d)}, true));
  ASSERT_TRUE(w.Ok()) << w.Error;
  std::vector<uint8_t> bytes = w.Bytes;
  const uint32_t data = w.Placement.SampleDataOffset;
  // The second sample's first byte is coded against the first sample's last.
  EXPECT_EQ(bytes[data + 3], 0);  // -7 - (-7)
  // The first 16-bit word is coded against 0, not against the last byte.
  const uint32_t first16 = data + w.Placement.SampleBytes8;
  // Carrying on from the last 8-bit value, 3, would give 997 instead.
  EXPECT_EQ(ReadU16(&bytes[first16]), 1000);

  FakeCard card;
  auto state = std::make_unique<PlayerState>();
  ASSERT_EQ(Load(bytes, *state, card).Loaded, 1);
  const auto& places = w.Placement.Samples[0];
  const std::vector<int16_t>* values[] = {&a, &b, &c, &d};
  for (size_t s = 0; s < 4; ++s) {
    const bool sixteen = s >= 2;
    for (size_t k = 0; k < values[s]->size(); ++k) {
      // ByteOffset counts bytes from the start of the sample data for both widths, so only the
      // step within a sample differs: value k of a 16-bit sample lies 2 * k bytes on.
      const uint32_t at = data + places[s].ByteOffset + (sixteen ? 2 * k : k);
      const int decoded = sixteen ? ReadS16(&bytes[at]) : static_cast<int8_t>(bytes[at]);
      EXPECT_EQ(decoded, (*values[s])[k]) << "sample " << s << " value " << k;
    }
  }
}

TEST(LoadModule, LoadingTwiceDecodesOnce) {
  std::vector<uint8_t> bytes =
      Write(ModuleWithSamples({Values8({10, 0, -10, 20})}, true));
  FakeCard card;
  auto state = std::make_unique<PlayerState>();
  ASSERT_EQ(Load(bytes, *state, card).Loaded, 1);
  // The first load has cleared the delta flag in this buffer. If the second load summed again, 10,
  // 0, -10, 20 would become 10, 10, 0, 20.
  const std::vector<uint8_t> after_first = bytes;
  ASSERT_EQ(Load(bytes, *state, card).Loaded, 1);
  EXPECT_EQ(bytes, after_first);
  // The state's header is copied from the buffer, whose flag was already clear this time; after a
  // first load the copy still has it.
  EXPECT_EQ(state->Header.ModuleFlags & kDeltaCoded, 0);
}

TEST(LoadModule, UploadGoesInWholeUnitsOf16BytesWithInterruptsHeldOff) {
  std::vector<int16_t> values(1000);
  // The values climb by 3 and wrap as signed bytes, so neighbours always differ and the pattern
  // repeats only after 256 bytes. A unit of 16 written at the wrong place therefore shows, unless
  // it is off by a multiple of 256.
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int8_t>(i * 3 + 1);
  mxm::WriteResult w = mxm::WriteModule(ModuleWithSamples({Values8(values)}, false));
  ASSERT_TRUE(w.Ok());
  std::vector<uint8_t> bytes = w.Bytes;
  // The writer pads sample data to whole units; this module claims the 1,000
  // bytes alone, as a module from elsewhere might.
  ASSERT_EQ(w.Placement.SampleBytes8, 1008u);
  // The count is stored low byte first: 1000 is 0x3E8, so the four bytes become 0xE8, 0x03, 0, 0.
  for (int i = 0; i < 4; ++i) bytes[mxm_header::kSampleBytes8 + i] = static_cast<uint8_t>(1000 >> (8 * i));
  FakeCard card;
  auto state = std::make_unique<PlayerState>();
  ASSERT_EQ(Load(bytes, *state, card).Loaded, 1);
  // The probe writes with interrupts on and the upload with interrupts off, so the difference
  // leaves the upload's writes alone.
  const uint32_t upload_writes = card.memory_writes - card.writes_with_interrupts_on;
  // 1000 / 16 gives 62 whole units, and 62 * 16 = 992. The last 8 bytes are not sent.
  EXPECT_EQ(upload_writes, 992u);
  // Interrupts come back on after each unit; a longer run would mean that several units went out
  // under one hold and kept the timer waiting.
  EXPECT_EQ(card.longest_interrupts_off_run, 16u);
  EXPECT_TRUE(card.interrupts_enabled);
  const uint32_t data = w.Placement.SampleDataOffset;
  for (uint32_t k = 0; k < 992; ++k) ASSERT_EQ(card.memory[k], bytes[data + k]) << k;
  for (uint32_t k = 992; k < 1000; ++k) EXPECT_EQ(card.memory[k], k == 0 ? 0xAA : 0) << k;
}

TEST(LoadModule, EmptySampleDataLoadsWithoutUpload) {
  mxm::Module m = SmallModule(2, 4);
  m.Instruments.clear();
  // With the flag set and no samples, the decoder has to cope with zero bytes and zero words.
  m.DeltaCoded = true;
  std::vector<uint8_t> bytes = Write(m);
  FakeCard card;
  auto state = std::make_unique<PlayerState>();
  ASSERT_EQ(Load(bytes, *state, card).Loaded, 1);
  EXPECT_EQ(state->Header.SampleBytes8 + state->Header.SampleWords16, 0u);
  EXPECT_EQ(card.memory_writes, card.writes_with_interrupts_on);  // the probe only
}

TEST(LoadModule, RelocatesTheHeaderIntoTheState) {
  mxm::Module m = SmallModule(3, 8);
  m.Patterns.emplace_back(5, 3);
  m.Orders = {1, 0, 1};
  m.RestartPosition = 2;
  m.InitialSpeed = 4;
  m.InitialTempo = 140;
  m.InitialPan[2] = 17;
  mxm::WriteResult w = mxm::WriteModule(m);
  ASSERT_TRUE(w.Ok());
  std::vector<uint8_t> bytes = w.Bytes;
  FakeCard card;
  auto state = std::make_unique<PlayerState>();
  ASSERT_EQ(Load(bytes, *state, card).Loaded, 1);
  const ModuleHeader& h = state->Header;
  EXPECT_EQ(h.Magic, kModuleMagic);
  EXPECT_EQ(h.SongLength, 3u);
  EXPECT_EQ(h.RestartPosition, 2u);
  EXPECT_EQ(h.ChannelCount, 3u);
  EXPECT_EQ(h.InstrumentCount, 1u);
  EXPECT_EQ(h.InitialSpeed, 4);
  EXPECT_EQ(h.InitialTempo, 140);
  EXPECT_EQ(h.InitialPan[2], 17);
  EXPECT_EQ(h.OrderTable[0], 1);
  // The file stores offsets from the module's start, and the loader turns them into pointers into
  // the caller's buffer. The buffer must therefore stay in place for as long as the state is used.
  EXPECT_EQ(h.PatternOffsets[0], bytes.data() + w.Placement.PatternOffsets[0]);
  EXPECT_EQ(h.PatternOffsets[1], bytes.data() + w.Placement.PatternOffsets[1]);
  EXPECT_EQ(h.InstrumentOffsets[0], bytes.data() + w.Placement.InstrumentOffsets[0]);
  EXPECT_EQ(state->MaxTimerPeriod, 65536u);
  EXPECT_EQ(state->MasterVolume, 64);
  EXPECT_EQ(state->CardPort, kPort);
  // The lookup tables are not part of the module; the load fills them in the state as well.
  EXPECT_EQ(state->LogVolumeTable[128], 0xE000);
  EXPECT_EQ(state->WaveTable[64], 64);
}

// The state of a refused load holds nothing but the timer period and the
// master volume (and, once the card was probed, the port and the probe's
// result).
void ExpectEmptyState(const PlayerState& s) {
  auto empty = std::make_unique<PlayerState>();
  empty->MaxTimerPeriod = 65536;
  empty->MasterVolume = 64;
  // Both probe results are taken from the state under test, so they cannot cause a mismatch. Every
  // other byte is compared, and a single field left over from a partial load fails the check.
  empty->CardPort = s.CardPort;
  empty->CardMemorySteps = s.CardMemorySteps;
  EXPECT_EQ(std::memcmp(&s, empty.get(), sizeof(PlayerState)), 0);
}

TEST(LoadModule, RefusesWithoutACardOrItsMemory) {
  struct Case {
    const char* name;
    uint16_t port;
    uint32_t card_memory;
    const char* message;
  };
  const Case cases[] = {
      {"no setting", 0, 1u << 20, "no sound card: the ULTRASND setting is missing or names no port"},
      {"no memory", kPort, 0, "no sound card answers at port 0x220"},
      {"too little memory", kPort, 0x40000,
       "the sample data of 300000 bytes does not fit the card's 262144 bytes of memory"},
  };
  for (const Case& c : cases) {
    // 300000 bytes are more than one memory step of 0x40000 = 262144 bytes but fit in 1 MiB, so
    // the size alone decides the last case.
    mxm::Module m = ModuleWithSamples({Values8(std::vector<int16_t>(300000, 1))}, false);
    std::vector<uint8_t> bytes = Write(m);
    FakeCard card(kPort, c.card_memory);
    auto state = std::make_unique<PlayerState>();
    // The fill makes sure that the refusal itself clears the state: a loader that returned early
    // without touching it would leave 0x5A everywhere.
    std::memset(state.get(), 0x5A, sizeof(PlayerState));
    const LoadResult r = Load(bytes, *state, card, c.port);
    EXPECT_EQ(r.Loaded, 0) << c.name;
    EXPECT_STREQ(r.Message, c.message) << c.name;
    ExpectEmptyState(*state);
    // Without a port there is no address to probe, so not even a read may go out.
    if (c.port == 0) {
      EXPECT_EQ(card.accesses, 0u);
    }
  }
}

TEST(LoadModule, RefusesAWrongMagic) {
  // The first two rows carry the letters MXM and are refused all the same, so the fourth byte
  // counts too.
  const uint8_t magics[][4] = {{'M', 'X', 'M', 1}, {'M', 'X', 'M', 0xFF},
                               {'X', 'M', 'M', 0}, {0, 0, 0, 0}};
  for (const auto& magic : magics) {
    std::vector<uint8_t> bytes = Write(SmallModule());
    std::memcpy(bytes.data(), magic, 4);
    FakeCard card;
    auto state = std::make_unique<PlayerState>();
    const LoadResult r = Load(bytes, *state, card);
    EXPECT_EQ(r.Loaded, 0);
    EXPECT_NE(std::strstr(r.Message, "not an MXM module"), nullptr) << r.Message;
    ExpectEmptyState(*state);
    EXPECT_EQ(card.accesses, 0u);  // refused before the card is touched
  }
}

TEST(DetectCard, CountsTheMemoryStepsThatAnswer) {
  struct Case {
    uint32_t memory;
    uint32_t steps;
  };
  // One step is 0x40000 bytes, so 0xC0000 bytes answer as 3 steps. A card whose memory does not
  // answer counts 0 steps, the same as no card.
  const Case cases[] = {{0, 0}, {0x40000, 1}, {0x80000, 2}, {0xC0000, 3}, {0x100000, 4},
                        {0x140000, 5}};
  for (const Case& c : cases) {
    FakeCard card(kPort, c.memory);
    auto state = std::make_unique<PlayerState>();
    // DetectCard takes the port from the state, so it has to be set before the call.
    state->CardPort = kPort;
    EXPECT_EQ(DetectCard(*state, card), c.steps) << c.memory;
    EXPECT_EQ(card.foreign_accesses, 0u);
  }
  FakeCard card;
  auto state = std::make_unique<PlayerState>();
  EXPECT_EQ(DetectCard(*state, card), 0u);  // port 0: no card, no access
  EXPECT_EQ(card.accesses, 0u);
}

}  // namespace
}  // namespace swirl::test
