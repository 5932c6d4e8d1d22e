#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/gf1_mixer.h"
#include "tests/platform/gf1_test_card.h"

namespace swirl::synth_test {
namespace {

void ExpectSameVoice(const Voice& a, const Voice& b) {
  EXPECT_EQ(a.control, b.control);
  EXPECT_EQ(a.position, b.position);
  EXPECT_EQ(a.held, b.held);
  EXPECT_EQ(a.ramp.volume, b.ramp.volume);
  EXPECT_EQ(a.ramp.control, b.ramp.control);
  EXPECT_EQ(a.ramp.countdown, b.ramp.countdown);
  EXPECT_EQ(a.glide.offset_left, b.glide.offset_left);
  EXPECT_EQ(a.glide.offset_right, b.glide.offset_right);
  EXPECT_EQ(a.glide.remaining, b.glide.remaining);
  EXPECT_EQ(a.limit.heard_left, b.limit.heard_left);
  EXPECT_EQ(a.limit.heard_right, b.limit.heard_right);
}

// A voice somewhere interesting: near the ends of memory or of a 16-bit
// window, with loops that may be short, empty or far from the position.
Voice RandomVoice(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Voice v;
  v.control = static_cast<uint8_t>((pick(0, 1) ? kVoice16Bit : 0) | (pick(0, 9) < 6 ? kVoiceLoop : 0) |
                                   (pick(0, 1) ? kVoiceBidirectional : 0) | (pick(0, 9) < 3 ? kVoiceBackward : 0) |
                                   (pick(0, 9) == 0 ? kVoiceStopped : 0));
  int64_t base;
  switch (pick(0, 3)) {
    case 0:
      base = kAddressMask - pick(0, 400);
      break;
    case 1:
      base = pick(1, 7) * 0x20000 - pick(0, 300);
      break;
    default:
      base = pick(0, kAddressMask);
      break;
  }
  const int64_t loop_start = std::clamp<int64_t>(base + pick(-50, 200), 0, kAddressMask);
  const int64_t end = std::clamp<int64_t>(loop_start + (pick(0, 5) == 0 ? pick(-3, 3) : pick(1, 400)), 0, kAddressMask);
  v.loop_start_registers = static_cast<uint32_t>(loop_start << 9 | pick(0, 511));
  v.end_registers = static_cast<uint32_t>(end << 9 | pick(0, 511));
  const int64_t address = std::clamp<int64_t>(base + pick(-60, 460), 0, kAddressMask);
  v.position = address << kPositionBits | static_cast<uint32_t>(rng());
  switch (pick(0, 4)) {
    case 0:
      v.step = pick(0, 3) == 0 ? 0 : pick(1, 1 << 30);
      break;
    case 1:
      v.step = int64_t{pick(1, 1 << 30)} << 8;  // up to 64 values a frame
      break;
    default:
      v.step = int64_t{pick(1 << 20, 1 << 30)} << 3;
      break;
  }
  v.pan = static_cast<uint8_t>(pick(0, 15));
  v.held = pick(-32768, 32767);
  // Some so quiet that both gains are 0: a voice that only moves.
  v.ramp.volume = static_cast<uint16_t>(pick(0, 7) == 0 ? pick(0, 0x0900) : pick(0, 0xFFFF));
  v.ramp.rate = static_cast<uint8_t>(pick(0, 255));
  v.ramp.start = static_cast<uint8_t>(pick(0, 255));
  v.ramp.end = static_cast<uint8_t>(pick(0, 255));
  v.ramp.control = static_cast<uint8_t>(pick(0, 1) ? kRampStopped : (pick(0, 1) ? kRampDownward : 0));
  v.ramp.countdown = pick(1, RampInterval(v.ramp.rate));
  if (pick(0, 2) != 0) {
    // Half-way through a glide from other gains.
    v.glide.length = pick(2, 300);
    const SideGains to = GainsOf(v.ramp.volume, v.pan);
    v.glide.Jump(pick(0, 32767), pick(0, 32767), to.left, to.right);
    for (int k = pick(0, v.glide.length); k > 0; --k) v.glide.Advance();
  }
  if (pick(0, 2) != 0) {
    // Heard gains still climbing toward the card's, or above them.
    v.limit.per_frame = pick(1, 400);
    v.limit.heard_left = pick(0, 32767);
    v.limit.heard_right = pick(0, 32767);
  }
  return v;
}

TEST(Gf1Mixer, FastFormMatchesThePlainForm) {
  std::mt19937 rng(1234);
  std::vector<uint8_t> memory(kMemoryBytes);
  for (uint8_t& b : memory) b = static_cast<uint8_t>(rng());
  for (int trial = 0; trial < 3000; ++trial) {
    const Voice start = RandomVoice(rng);
    const int frames = std::uniform_int_distribution<int>(1, 1500)(rng);
    std::vector<uint8_t> ticks(frames);
    const int most = std::uniform_int_distribution<int>(0, 3)(rng);
    for (uint8_t& t : ticks) t = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, most)(rng));
    Voice fast = start, plain = start;
    std::vector<int32_t> fast_out(2 * frames, 7), plain_out(2 * frames, 7);
    MixVoice(fast, memory.data(), ticks.data(), frames, fast_out.data());
    MixVoicePlain(plain, memory.data(), ticks.data(), frames, plain_out.data());
    SCOPED_TRACE(trial);
    ASSERT_EQ(fast_out, plain_out);
    ExpectSameVoice(fast, plain);
    if (HasFailure()) break;
  }
}

// Chip-style voices: forward loops of a few values that end many times in
// one call, from inside the loop or from before it, 8-bit and 16-bit (one
// across a 16-bit window's edge), ramping, gliding or standing.
TEST(Gf1Mixer, ShortForwardLoopsMatchThePlainForm) {
  std::mt19937 rng(4321);
  std::vector<uint8_t> memory(kMemoryBytes);
  for (uint8_t& b : memory) b = static_cast<uint8_t>(rng());
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int trial = 0; trial < 2000; ++trial) {
    Voice start = RandomVoice(rng);
    start.control = static_cast<uint8_t>(kVoiceLoop | (pick(0, 1) ? kVoice16Bit : 0));
    const int64_t loop_start = pick(0, 3) == 0 ? 0x20000 - pick(1, 20) : pick(0, kAddressMask - 5000);
    const int64_t length = pick(0, 2) == 0 ? pick(1, 4) : pick(1, 300);
    start.loop_start_registers = static_cast<uint32_t>(loop_start << 9 | pick(0, 511));
    start.end_registers = static_cast<uint32_t>((loop_start + length) << 9 | pick(0, 511));
    start.position = (loop_start + pick(-40, static_cast<int>(length) - 1)) * kPositionOne + static_cast<uint32_t>(rng());
    start.step = int64_t{pick(1, 1 << 30)} << pick(0, 6);
    const int frames = pick(3, 2000);
    std::vector<uint8_t> ticks(frames);
    for (uint8_t& t : ticks) t = static_cast<uint8_t>(pick(0, 1));
    Voice fast = start, plain = start;
    std::vector<int32_t> fast_out(2 * frames, 7), plain_out(2 * frames, 7);
    MixVoice(fast, memory.data(), ticks.data(), frames, fast_out.data());
    MixVoicePlain(plain, memory.data(), ticks.data(), frames, plain_out.data());
    SCOPED_TRACE(trial);
    ASSERT_EQ(fast_out, plain_out);
    ExpectSameVoice(fast, plain);
    if (HasFailure()) break;
  }
}

// A few voices in different modes, some of them ramping.
void SetUpBusyCard(TestCard& card) {
  card.Run();
  card.SetActiveVoices(20);
  std::mt19937 rng(99);
  for (uint32_t a = 0; a < 0x2000; ++a) card.Poke(a, static_cast<uint8_t>(rng()));
  const uint8_t modes[] = {0, kVoiceLoop, kVoiceLoop | kVoiceBidirectional, kVoice16Bit | kVoiceLoop,
                           kVoiceBackward | kVoiceLoop};
  for (int v = 0; v < 5; ++v) {
    card.Select(v);
    card.Play(modes[v], 0x100 * v, 0x100 * v + 0x40, 0x100 * v + 0xC0, static_cast<uint16_t>(300 + 417 * v),
              static_cast<uint16_t>(0x0400 + 0x2100 * v), static_cast<uint8_t>(3 * v));
    card.Set8(kRegRampRate, static_cast<uint8_t>(0x3F + 0x40 * (v & 1)));
    card.Set8(kRegRampStart, 0x10);
    card.Set8(kRegRampEnd, 0xE8);
    card.Set8(kRegRampControl, v & 2 ? kRampDownward : 0);
  }
}

TEST(Gf1Mixer, OutputDoesNotDependOnHowTheFramesAreSplit) {
  TestCard whole, pieces;
  SetUpBusyCard(whole);
  SetUpBusyCard(pieces);
  constexpr int kFrames = 12000;
  const std::vector<int32_t> expected = whole.Mix(kFrames, 48000);
  std::vector<int32_t> split;
  std::mt19937 rng(5);
  while (split.size() < expected.size()) {
    const int n = std::min<int>(std::uniform_int_distribution<int>(1, 97)(rng),
                                static_cast<int>(expected.size() - split.size()) / 2);
    const std::vector<int32_t> part = pieces.Mix(n, 48000);
    split.insert(split.end(), part.begin(), part.end());
  }
  EXPECT_EQ(split, expected);
}

// Click test: a 16-bit sine, 64 values a period, amplitude 20,000, with
// silence around it so that a wrong value at a loop join or a turn shows.
constexpr uint32_t kToneStart = 0x1000;
int16_t Sine(int k) { return static_cast<int16_t>(std::lround(20000.0 * std::sin(k * 2.0 * M_PI / 64.0))); }

void WriteTone(TestCard& card, int values) {
  for (int k = 0; k < values; ++k) card.Poke16(2 * (kToneStart + k), Sine(k));
}

// The largest change between neighbouring values the voice can meet.
int WaveformStep(int from, int to, bool wraps) {
  int most = 0;
  for (int k = from; k + 1 < to; ++k) most = std::max(most, std::abs(Sine(k + 1) - Sine(k)));
  if (wraps) most = std::max(most, std::abs(Sine(from) - Sine(to - 1)));
  return most;
}

constexpr int kRate = 48000;
constexpr uint16_t kFrequency = 700;  // about 0.44 values a frame at 20 voices
double StepPerFrame() { return kFrequency / 1024.0 * (617400.0 / 20) / kRate; }

// Mixes frame by frame and checks every step of the left output against the
// waveform's own steps and the volume change of that frame.
void ExpectNoClicks(TestCard& card, int frames, int waveform_step) {
  int32_t previous = card.Left(1, kRate)[0];
  double previous_gain = VolumeGain(card.Get16(kReadOffset + kRegVolume)) / double{kGainOne};
  for (int f = 1; f < frames; ++f) {
    const int32_t now = card.Left(1, kRate)[0];
    const double gain = VolumeGain(card.Get16(kReadOffset + kRegVolume)) / double{kGainOne};
    const double allowed = std::max(gain, previous_gain) * waveform_step * StepPerFrame() +
                           std::abs(gain - previous_gain) * 20000.0 + 2.0;
    ASSERT_LE(std::abs(now - previous), allowed) << "frame " << f;
    previous = now;
    previous_gain = gain;
  }
}

void StartTone(TestCard& card, uint8_t mode, uint32_t loop_start, uint32_t end, uint16_t volume) {
  card.Run();
  card.SetActiveVoices(20);
  card.Play(kVoice16Bit | mode, kToneStart, kToneStart + loop_start, kToneStart + end, kFrequency, volume);
}

void Glide(TestCard& card, uint8_t start, uint8_t end, uint8_t control) {
  card.Set8(kRegRampRate, 0x3F);
  card.Set8(kRegRampStart, start);
  card.Set8(kRegRampEnd, end);
  card.Set8(kRegRampControl, control);
}

TEST(Gf1Mixer, HeldToneStartsAndEndsWithoutAClick) {
  // A one-shot tone that ends on its peak: it fades in, plays out, holds its
  // last value and fades out.
  constexpr int kValues = 64 * 8 + 17;
  TestCard card;
  WriteTone(card, kValues);
  StartTone(card, 0, 0, kValues, 0x0400);
  Glide(card, 0x10, 0xE0, 0);
  ExpectNoClicks(card, 1400, WaveformStep(0, kValues, false));
  EXPECT_TRUE(card.Get8(kReadOffset + kRegVoiceControl) & kVoiceStopped);
  Glide(card, 0x04, 0xFC, kRampDownward);
  ExpectNoClicks(card, 200, 0);
  EXPECT_EQ(card.Get16(kReadOffset + kRegVolume), 0x0400);
}

TEST(Gf1Mixer, LoopsJoinWithoutAGap) {
  const struct {
    const char* what;
    uint8_t mode;
    int loop_start, end;
    bool wraps;
  } cases[] = {
      {"forward loop from peak to peak", kVoiceLoop, 16, 16 + 4 * 64, true},
      {"forward loop of an odd length", kVoiceLoop, 16, 16 + 3 * 64 + 1, true},
      {"bidirectional loop", kVoiceLoop | kVoiceBidirectional, 5, 41, false},
      {"bidirectional loop of two values", kVoiceLoop | kVoiceBidirectional, 20, 22, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestCard card;
    WriteTone(card, c.end);
    StartTone(card, c.mode, c.loop_start, c.end, 0xE000);
    ExpectNoClicks(card, 4000, WaveformStep(0, c.end, c.wraps));
  }
}

}  // namespace
}  // namespace swirl::synth_test

namespace swirl::synth_test {
namespace {

// A card told of the frames passed (Catch) mixes only what each access needs,
// and leaves out the voices mixing would leave as they are; it must sound as
// one mixed up to the present before every access in the plain form, and
// its registers must read the same. Both cards run the same random program of
// register writes, reads, memory writes, resets and voice counts.
TEST(Gf1Mixer, CaughtFramesSoundAsIfMixedBeforeEveryAccess) {
  constexpr int kRate = 48000;
  for (const bool exact : {false, true}) {
    SCOPED_TRACE(exact ? "exact card" : "gliding card");
    TestCard plain, lazy;
    std::vector<int16_t> plain_out, lazy_out;
    int caught = 0;
    auto pull = [&] {
      const size_t at = lazy_out.size();
      lazy_out.resize(at + 2 * static_cast<size_t>(caught));
      lazy.synth.MixStereo16(lazy_out.data() + at, caught, kRate);
      caught = 0;
    };
    auto pass = [&](int frames) {
      const size_t at = plain_out.size();
      plain_out.resize(at + 2 * static_cast<size_t>(frames));
      plain.synth.MixStereo16(plain_out.data() + at, frames, kRate);
      if (caught + frames > Gf1Synth::kCatchFrames) pull();
      caught += frames;
      lazy.synth.Catch(caught, kRate);
    };
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    plain.synth.SetPlainCatchUp(true);
    for (TestCard* card : {&plain, &lazy}) {
      card->synth.SetExactCard(exact);
      for (uint32_t a = 0; a < 0x4000; ++a) card->Poke(a, static_cast<uint8_t>((a * 37) ^ (a >> 5)));
      card->SetActiveVoices(20);
      card->Run();
    }
    for (int step = 0; step < 3000; ++step) {
      pass(pick(0, 3) == 0 ? pick(0, 600) : pick(0, 2));
      const int voice = pick(0, 31);
      const int action = pick(0, 13);
      const uint32_t start = static_cast<uint32_t>(pick(0, 0x3000));
      const uint32_t end = start + static_cast<uint32_t>(pick(2, 0x800));
      const uint8_t mode = static_cast<uint8_t>(pick(0, 1) * kVoiceLoop | pick(0, 1) * kVoiceBidirectional |
                                                pick(0, 1) * kVoice16Bit);
      const uint16_t value = static_cast<uint16_t>(pick(0, 0xFFFF));
      const uint8_t byte = static_cast<uint8_t>(pick(0, 0xFF));
      const uint32_t address = static_cast<uint32_t>(pick(0, 0x3FFF));
      for (TestCard* card : {&plain, &lazy}) {
        card->Select(voice);
        switch (action) {
          case 0: card->Play(mode, start, start + (end - start) / 2, end, value >> 4, value, byte & 15); break;
          case 1: card->Set16(kRegVolume, value); break;
          case 2: card->Set8(kRegPan, byte & 15); break;
          case 3: card->Set16(kRegFrequency, value >> 3); break;
          case 4:
            card->Set8(kRegRampRate, byte);
            card->Set8(kRegRampStart, 0x10);
            card->Set8(kRegRampEnd, 0xF0);
            card->Set8(kRegRampControl, static_cast<uint8_t>(byte & (kRampDownward | 0x18)));
            break;
          case 5: card->Set8(kRegVoiceControl, static_cast<uint8_t>(kVoiceStopped | kVoiceStop)); break;
          case 6: card->Poke(address, byte); break;
          case 7: card->Set8(kRegReset, static_cast<uint8_t>(byte & 3)); break;
          case 8: card->SetActiveVoices(14 + byte % 19); break;
          default: card->Run(); break;
        }
      }
      // Read another voice, one the action may have left alone.
      const int probe = pick(0, 31);
      plain.Select(probe);
      lazy.Select(probe);
      EXPECT_EQ(plain.Get8(kReadOffset + kRegRampControl), lazy.Get8(kReadOffset + kRegRampControl));
      EXPECT_EQ(plain.Get8(kReadOffset + kRegVoiceControl), lazy.Get8(kReadOffset + kRegVoiceControl));
      EXPECT_EQ(plain.Get16(kReadOffset + kRegVolume), lazy.Get16(kReadOffset + kRegVolume));
      ASSERT_EQ(plain.Position(), lazy.Position()) << "step " << step;
    }
    pass(1000);
    pull();
    ASSERT_EQ(plain_out.size(), lazy_out.size());
    EXPECT_TRUE(plain_out == lazy_out);
    for (int v = 0; v < kVoices; ++v) ExpectSameVoice(plain.synth.voice(v), lazy.synth.voice(v));
  }
}

// A stopped voice heard at zero gains while its ramp takes the volume down
// (a voice let go and faded) is not mixed by the card, only ramped: it must
// end as the plain mixer leaves it, having added nothing. One whose ramp
// rises is mixed and heard.
TEST(Gf1Mixer, AFadeUnheardRampsAsThePlainMixerRampsIt) {
  struct Case {
    const char* what;
    bool exact;
    uint16_t volume;
    uint8_t rate, limit, control;
    int frames;
    int host_rate;  // 44,100 or 22,050 Hz: one or two card frames (at 14 voices) a frame
  };
  const Case cases[] = {
      {"stops at once", false, 0x0300, RampRateValue(0, 63), 0x04, kRampDownward, 40, kCardRate14},
      {"half-way", false, 0x0F00, RampRateValue(0, 1), 0x04, kRampDownward, 120, kCardRate14},
      {"stops within the stretch", true, 0x0F00, RampRateValue(0, 3), 0x02, kRampDownward, 400, kCardRate14},
      {"two card frames a frame", false, 0x0F00, RampRateValue(0, 1), 0x04, kRampDownward, 60, kCardRate14 / 2},
      {"every eighth card frame", false, 0x0A00, RampRateValue(1, 5), 0x01, kRampDownward, 300, kCardRate14 / 2},
      {"rising: heard", false, 0x0300, RampRateValue(0, 40), 0xC0, 0, 100, kCardRate14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestCard card;
    card.synth.SetExactCard(c.exact);
    card.Run();
    for (uint32_t a = 0; a < 256; ++a) card.Poke(a, 0x70);
    card.Select(3);
    card.Play(0, 10, 10, 200, kOneValuePerFrame, c.volume, 5);
    card.Set8(kRegVoiceControl, kVoiceStopped | kVoiceStop);
    card.Mix(200, c.host_rate);  // the volume's glide is over
    card.Set8(kRegRampRate, c.rate);
    card.Set8(c.control == kRampDownward ? kRegRampStart : kRegRampEnd, c.limit);
    card.Set8(kRegRampControl, c.control);
    Voice plain = card.synth.voice(3);
    ASSERT_TRUE(plain.ramp.running());
    ASSERT_NE(plain.held, 0);
    const std::vector<int32_t> heard = card.Mix(c.frames, c.host_rate);
    // The smooth card runs its ramps at kRampPace times the 14-voice clock.
    const int pace = c.exact ? 1 : Gf1Synth::kRampPace;
    const std::vector<uint8_t> ticks(static_cast<size_t>(c.frames), static_cast<uint8_t>(pace * kCardRate14 / c.host_rate));
    std::vector<int32_t> sums(2 * static_cast<size_t>(c.frames), 0);
    MixVoicePlain(plain, card.synth.memory(), ticks.data(), c.frames, sums.data());
    for (int32_t& sum : sums) sum = RoundSum(sum);
    EXPECT_EQ(heard, sums);
    EXPECT_EQ(heard == std::vector<int32_t>(heard.size(), 0), c.control == kRampDownward);
    ExpectSameVoice(card.synth.voice(3), plain);
  }
}

// A ramp moves once per card frame, and the card begins 617,400 / active
// voices of them a second: from its start to any read, a ramp has moved as
// many times as card frames began, however the frames were caught and
// whichever other voices ramped or stood meanwhile.
TEST(Gf1Mixer, RampsMoveOncePerCardFrame) {
  struct Case {
    int rate, voices;
  };
  // At most one card frame per host frame, and up to two.
  for (const Case c : {Case{48000, 14}, Case{48000, 32}, Case{22050, 14}}) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.voices << " voices");
    TestCard card;
    card.SetActiveVoices(c.voices);
    card.Run();
    uint64_t frame = 0;  // host frames since the start
    int caught = 0;
    std::vector<int16_t> out(2 * Gf1Synth::kCatchFrames);
    auto pass = [&](int frames) {
      if (caught + frames > Gf1Synth::kCatchFrames) {
        card.synth.MixStereo16(out.data(), caught, c.rate);
        caught = 0;
      }
      caught += frames;
      frame += static_cast<uint64_t>(frames);
      card.synth.Catch(caught, c.rate);
    };
    auto card_frames = [&](uint64_t host_frames) {
      return host_frames * kVoiceClock / (static_cast<uint64_t>(c.voices) * static_cast<uint64_t>(c.rate));
    };
    constexpr uint16_t kLimit = 0xF000;
    // Fast and slow ramps: the volume moves by the increment once every
    // 1, 8 or 64 card frames.
    constexpr uint8_t kRates[] = {0x01, 0x3F, 0x45, 0x7F, 0x81};
    bool ramping[kVoices] = {};
    uint64_t since[kVoices] = {};
    uint16_t from[kVoices] = {};
    uint8_t rate[kVoices] = {};
    std::mt19937 rng(static_cast<unsigned>(c.rate + c.voices));
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int step = 0; step < 4000; ++step) {
      pass(pick(0, 3) == 0 ? pick(0, 900) : pick(0, 3));
      const int v = pick(0, c.voices - 1);
      card.Select(v);
      switch (pick(0, 3)) {
        case 0:
          // Some start at the limit or just below it, and stop at once.
          from[v] = static_cast<uint16_t>(pick(0, 2) == 0 ? kLimit - pick(0, 40) : pick(0x1000, kLimit));
          rate[v] = kRates[pick(0, 4)];
          card.Set16(kRegVolume, from[v]);
          card.Set8(kRegRampRate, rate[v]);
          card.Set8(kRegRampStart, 0x10);
          card.Set8(kRegRampEnd, static_cast<uint8_t>(kLimit >> 8));
          card.Set8(kRegRampControl, 0);
          ramping[v] = true;
          since[v] = frame;
          break;
        case 1:
          card.Set8(kRegRampControl, kRampStop);
          ramping[v] = false;
          break;
        default: {
          if (!ramping[v]) break;
          const uint64_t updates = (card_frames(frame) - card_frames(since[v])) / RampInterval(rate[v]);
          const uint64_t expected = std::min<uint64_t>(from[v] + updates * RampIncrement(rate[v]), kLimit);
          ASSERT_EQ(card.Get16(kReadOffset + kRegVolume), expected) << "step " << step << ", voice " << v;
          break;
        }
      }
    }
  }
}

// The output stage rounds, shifts and saturates each sum as the plain
// formula does, whatever the count (the wide loops and the tail), and clears
// what it hands out.
TEST(Gf1Mixer, HandedOutSumsRoundShiftAndSaturate) {
  std::mt19937 rng(31);
  for (const int count : {1, 7, 8, 15, 16, 17, 33, 1000}) {
    std::vector<int32_t> sums(static_cast<size_t>(count));
    for (int32_t& sum : sums) {
      // Around the rounding edges, past the 16-bit range, and the extremes.
      switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
        case 0: sum = std::uniform_int_distribution<int32_t>(-4096, 4096)(rng) * 256 + 127 + (rng() & 1); break;
        case 1: sum = std::uniform_int_distribution<int32_t>(-(1 << 26), 1 << 26)(rng); break;
        case 2: sum = (rng() & 1) ? INT32_MAX - 127 : INT32_MIN; break;
        default: sum = static_cast<int32_t>(rng()); break;
      }
    }
    std::vector<int16_t> expected(sums.size());
    for (size_t i = 0; i < sums.size(); ++i) {
      // Kept below the top so that the rounding does not overflow.
      const int32_t sum = std::min(sums[i], INT32_MAX - 128);
      sums[i] = sum;
      expected[i] = static_cast<int16_t>(std::clamp<int32_t>(RoundSum(sum) >> Gf1Synth::kOutputShift, -32768, 32767));
    }
    std::vector<int16_t> out(sums.size(), 7);
    HandOutSums(sums.data(), out.data(), count, Gf1Synth::kOutputShift);
    SCOPED_TRACE(count);
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(std::all_of(sums.begin(), sums.end(), [](int32_t sum) { return sum == 0; }));
  }
}

}  // namespace
}  // namespace swirl::synth_test
