// Effect commands and volume-column commands.
#include <gtest/gtest.h>

#include "music/effect_commands.h"

#include <functional>

#include "music/module_format.h"
#include "music/pitch_curve.h"
#include "music/replay.h"
#include "tests/music/music_test_support.h"

namespace swirl::test {
namespace {

// Works out to 0, since 48 x 256 = 0x3000. One semitone is 256 period units and higher notes have
// smaller periods, so the expectations below go negative: note 53 sits at -4 x 256 = -1024.
constexpr int32_t kNote49 = 0x3000 - 48 * 256;  // linear period of note 49

// One value of the player after each of `ticks` ticks.
std::vector<int> Collect(Player& p, int ticks, const std::function<int(Player&)>& value) {
  std::vector<int> out;
  // The value is read after the tick, and `value` gets the player by reference, so a reader may
  // also change it between ticks, as Restarted does.
  for (int t = 0; t < ticks; ++t) {
    p.Tick();
    out.push_back(value(p));
  }
  return out;
}

// Subtracting the stored period leaves only the temporary offset of arpeggio or vibrato. A slide
// that moves Period itself does not show here.
int PeriodShift(Player& p) { return p.Channel(0).PeriodOut - p.Channel(0).Period; }
int Volume(Player& p) { return p.Channel(0).Volume; }
int Pan(Player& p) { return p.Channel(0).PanOut; }
int Period(Player& p) { return p.Channel(0).Period; }
int Restarted(Player& p) {
  // Only a restart at the very start of the sample counts as 1. The offset must then go back to
  // -1, or the same restart would be counted again on each later tick.
  const int r = p.Channel(0).RestartOffset == 0 ? 1 : 0;
  p.Channel(0).RestartOffset = -1;  // as the voice update leaves it
  return r;
}

// A one-channel module whose instrument has no envelope effect on the
// outputs (so VolumeOut is scaled 0..128 as 2 x volume).
mxm::Module OneChannel(uint32_t rows, uint8_t speed) {
  mxm::Module m = SmallModule(1, rows);
  m.InitialSpeed = speed;
  return m;
}

// 0x37 adds 3 and then 7 semitones: 3 x 256 = 768 and 7 x 256 = 1792. With 4 ticks per row and a
// cycle of 3, row 1 begins at -768; a phase reset at each row would give 0 as the fifth value.
TEST(Effects, ArpeggioKeepsItsPhaseAcrossRows) {
  mxm::Module m = OneChannel(4, 4);
  Put(m, 0, 0, 0, 49, 1, 0, fx::kArpeggio, 0x37);
  Put(m, 0, 1, 0, 0, 0, 0, fx::kArpeggio, 0x37);
  Put(m, 0, 2, 0, 0, 0, 0, fx::kArpeggio, 0x37);
  auto p = StartPlayer(m);
  EXPECT_EQ(Collect(*p, 12, PeriodShift),
            (std::vector<int>{0, -768, -1792, 0, -768, -1792, 0, -768, -1792, 0, -768, -1792}));
}

// Amiga periods are proportional, so an offset divides the period instead of subtracting from it.
// The nibbles of 0x0C are 0 and 12: the second tick keeps 6848, and the third is an octave up at
// half of it, 3424.
TEST(Effects, ArpeggioWithAmigaPeriodsScalesBySemitones) {
  mxm::Module m = OneChannel(1, 3);
  m.LinearPitch = false;
  Put(m, 0, 0, 0, 49, 1, 0, fx::kArpeggio, 0x0C);
  auto p = StartPlayer(m);
  EXPECT_EQ(Collect(*p, 3, [](Player& q) { return q.Channel(0).PeriodOut; }),
            (std::vector<int>{6848, 6848, 3424}));
}

TEST(Effects, SpeedAndTempo) {
  struct Case {
    uint8_t p;
    uint8_t speed;
    uint32_t tick_length;
  };
  // Parameters below 0x20 set the speed and those from 0x20 up set the tempo, each leaving the
  // other value alone. The tick length is a truncated quotient: 2983615 / 32 = 93237 and 2983615 /
  // 64 = 46618. P = 0 changes neither, so the initial speed 6 stays.
  const Case cases[] = {{0x1F, 31, 2983615 / 125}, {0x20, 6, 93237}, {0x40, 6, 46618},
                        {0x00, 6, 2983615 / 125}, {0x01, 1, 2983615 / 125}};
  for (const Case& c : cases) {
    mxm::Module m = OneChannel(2, 6);
    Put(m, 0, 0, 0, 0, 0, 0, fx::kSpeedTempo, c.p);
    auto p = StartPlayer(m);
    p->Tick();
    EXPECT_EQ(p->state->Speed, c.speed) << int(c.p);
    EXPECT_EQ(p->state->TickLength, c.tick_length) << int(c.p);
  }
}

TEST(Effects, TickZeroEffectsFireOnlyOnThePatternDelayRepeat) {
  // 0x14 (key off), 0x30 (note cut) and 0x31 (note delay) with P = 0 on
  // channel 0; a pattern delay of 1 on channel 1 plays the row twice.
  struct Case {
    uint8_t effect;
    std::function<int(Player&)> fired;
  };
  const Case cases[] = {
      {fx::kKeyOff, [](Player& q) { return q.Channel(0).KeyHeld == 0; }},
      {fx::kNoteCut, [](Player& q) { return q.Channel(0).Volume == 0; }},
      {fx::kNoteDelay, [](Player& q) { return q.Channel(0).VolumeEnvelopeTick == 0 && q.Channel(0).StartPending; }},
  };
  for (const Case& c : cases) {
    mxm::Module m = SmallModule(2, 2);
    m.InitialSpeed = 2;
    Put(m, 0, 0, 0, 49, 1);
    Put(m, 0, 1, 0, 0, 0, 0, c.effect, 0);
    Put(m, 0, 1, 1, 0, 0, 0, fx::kPatternDelay, 1);
    auto p = StartPlayer(m);
    // At speed 2 these two ticks play row 0. Its note leaves a start pending, which has to be
    // cleared here and after each later tick, or the note delay case would take an old start for a
    // new one.
    p->Tick(2);
    p->Channel(0).StartPending = 0;
    std::vector<int> fired;
    // Two ticks per row, played twice because of the pattern delay, make four. Only entries 0 and
    // 2, the two passes through tick 0, are checked.
    for (int t = 0; t < 4; ++t) {
      p->Tick();
      fired.push_back(c.fired(*p) ? 1 : 0);
      p->Channel(0).StartPending = 0;
    }
    // Row 1: start tick, tick 1, repeated tick 0, tick 1.
    EXPECT_EQ(fired[0], 0) << int(c.effect);
    EXPECT_EQ(fired[2], 1) << int(c.effect);
  }
}

// The two commands count differently. Retrigger with 3 fires on ticks 0 and 3 of the row, while
// multi retrigger with interval 2 fires on ticks 2, 5, 8 and 11, three ticks apart.
TEST(Effects, RetriggerEveryThreeTicksAndEveryThirdTick) {
  {
    mxm::Module m = OneChannel(1, 6);
    Put(m, 0, 0, 0, 0, 0, 0, fx::kRetrigger, 3);  // no note in the cell
    auto p = StartPlayer(m);
    EXPECT_EQ(Collect(*p, 6, Restarted), (std::vector<int>{1, 0, 0, 1, 0, 0}));
  }
  {
    mxm::Module m = OneChannel(2, 6);
    Put(m, 0, 0, 0, 49, 1, 0, fx::kMultiRetrigger, 0x02);
    Put(m, 0, 1, 0, 0, 0, 0, fx::kMultiRetrigger, 0x00);  // keeps the settings and the count
    auto p = StartPlayer(m);
    p->Tick();
    // The note on row 0 restarts the sample itself, so that restart is cleared before collecting.
    // Row 1 begins on tick 6, and the gap from tick 5 to tick 8 shows that the count runs on
    // across the row boundary.
    p->Channel(0).RestartOffset = -1;
    EXPECT_EQ(Collect(*p, 11, Restarted), (std::vector<int>{0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
  }
}

TEST(Effects, MultiRetriggerVolumeChanges) {
  // Indexed by the high nibble of the parameter, starting from volume 40. 1 to 5 subtract 1, 2, 4,
  // 8 and 16, and 9 to 13 add the same amounts; 0 and 8 change nothing. 6 gives 25, which is five
  // eighths of 40, and 7 gives half. 14 gives one and a half times, 60, and 15 would double to 80
  // but stops at 64.
  const int expected[16] = {40, 39, 38, 36, 32, 24, 25, 20, 40, 41, 42, 44, 48, 56, 60, 64};
  for (int x = 0; x < 16; ++x) {
    mxm::Module m = OneChannel(1, 2);
    Put(m, 0, 0, 0, 49, 1, 0x38, fx::kMultiRetrigger, static_cast<uint8_t>(x << 4));  // volume 40, interval 0
    auto p = StartPlayer(m);
    p->Tick();
    EXPECT_EQ(p->Channel(0).Volume, expected[x]) << x;
  }
}

// The high nibble slides left and the low nibble right, on every tick but the first of the row.
// The last two cases run into the ends of the range: 0xCE starts the pan at 14 x 17 = 238, which
// goes to 253 and then stops at 255; 0xC1 starts at 17, which goes to 2 and then stops at 0.
TEST(Effects, PanningSlide) {
  struct Case {
    uint8_t p;
    std::vector<int> pans;
    uint8_t volume_byte = 0;  // a starting pan from the volume column
  };
  const Case cases[] = {{0x40, {128, 124, 120}}, {0x04, {128, 132, 136}},
                        {0xF0, {128, 113, 98}}, {0x0F, {128, 143, 158}},
                        {0x0F, {238, 253, 255}, 0xCE}, {0xF0, {17, 2, 0}, 0xC1}};
  for (const Case& c : cases) {
    mxm::Module m = OneChannel(1, 3);
    Put(m, 0, 0, 0, 0, 0, c.volume_byte, fx::kPanningSlide, c.p);
    auto p = StartPlayer(m);
    EXPECT_EQ(Collect(*p, 3, Pan), c.pans) << int(c.p);
  }
}

// The row is a single tick long, so each command has to take effect on tick 0. Set volume
// subtracts 0x10 from the byte: 0x4F gives 63, and 0x55 would give 69 but ends at 64. 0x8y and
// 0x9y step the volume once by y, 0xCy sets the pan to y x 17 (0xC7 gives 119), and 0x0F does
// nothing.
TEST(Effects, VolumeColumnRowCommands) {
  struct Case {
    uint8_t volume_byte;
    int volume;
    int pan;
  };
  // Starting from volume 40 (instrument default) and pan 128.
  const Case cases[] = {
      {0x10, 0, 128},  {0x1F, 15, 128}, {0x4F, 63, 128}, {0x50, 64, 128}, {0x55, 64, 128},
      {0x85, 35, 128}, {0x9F, 55, 128}, {0xC0, 40, 0},   {0xC7, 40, 119}, {0xCF, 40, 255},
      {0x0F, 40, 128},
  };
  for (const Case& c : cases) {
    mxm::Module m = OneChannel(1, 1);
    m.Instruments[0].Samples[0].DefaultVolume = 40;
    Put(m, 0, 0, 0, 49, 1, c.volume_byte);
    auto p = StartPlayer(m);
    p->Tick();
    EXPECT_EQ(p->Channel(0).Volume, c.volume) << std::hex << int(c.volume_byte);
    EXPECT_EQ(p->Channel(0).PanOut, c.pan) << std::hex << int(c.volume_byte);
  }
}

TEST(Effects, VolumeColumnSlidesAndVibrato) {
  struct Case {
    uint8_t volume_byte;
    std::function<int(Player&)> value;
    std::vector<int> values;
    uint8_t pan = 128;  // set on row 0
  };
  // Each list holds the three ticks of row 1. The first value is still the starting one, because
  // these slides skip the first tick of the row. The cases starting at pan 18 and 237 check both
  // ends: 18 - 15 = 3, then 0; 237 + 15 = 252, then 255.
  const Case cases[] = {
      {0x63, Volume, {40, 37, 34}},
      {0x73, Volume, {40, 43, 46}},
      {0xD5, Pan, {128, 123, 118}},
      {0xE5, Pan, {128, 133, 138}},
      {0xDF, Pan, {18, 3, 0}, 18},
      {0xEF, Pan, {237, 252, 255}, 237},
      // Depth 4 x 8 = 32 with the speed set by an earlier 0xA8 (32 per
      // tick): sine at positions 0, 0, 32 -> (45 x 32) >> 3.
      {0xB8, PeriodShift, {0, 0, 180}},
  };
  for (const Case& c : cases) {
    mxm::Module m = OneChannel(2, 3);
    m.Instruments[0].Samples[0].DefaultVolume = 40;
    Put(m, 0, 0, 0, 49, 1, 0xA8, 0x08, c.pan);
    Put(m, 0, 1, 0, 0, 0, c.volume_byte);
    auto p = StartPlayer(m);
    // Plays row 0 to its end, so that its vibrato speed and pan are in place before the collected
    // ticks begin.
    p->Tick(3);
    EXPECT_EQ(Collect(*p, 3, c.value), c.values) << std::hex << int(c.volume_byte);
  }
}

// Both commands act on the same row and the channels are read in ascending order, so the later one
// decides the row. A break after the jump keeps order 2 and sets row 2; a jump after the break
// puts the row back to 0.
TEST(Effects, BreakAndJumpOnOneRow) {
  // Break to row 2 and jump to order 2, on channels 2 and 5 in either order.
  for (bool jump_first : {false, true}) {
    mxm::Module m = SmallModule(6, 4);
    m.InitialSpeed = 1;
    m.Patterns.emplace_back(4, 6);
    m.Patterns.emplace_back(4, 6);
    m.Orders = {0, 1, 2};
    Put(m, 0, 0, jump_first ? 2 : 5, 0, 0, 0, fx::kPositionJump, 2);
    Put(m, 0, 0, jump_first ? 5 : 2, 0, 0, 0, fx::kPatternBreak, 0x02);
    auto p = StartPlayer(m);
    // With speed 1 the first tick plays the row with the commands and the second the row they lead
    // to.
    p->Tick(2);
    EXPECT_EQ(p->state->OrderPosition, 2u) << jump_first;
    EXPECT_EQ(p->state->Row, jump_first ? 2u : 0u) << jump_first;
  }
}

TEST(Effects, BreakPastTheNextPatternStartsItAtItsFirstRow) {
  mxm::Module m = SmallModule(1, 4);
  m.InitialSpeed = 1;
  m.Patterns.emplace_back(16, 1);
  m.Orders = {0, 1};
  // The parameter is read as decimal digits, one per nibble, and the low digit may exceed 9: 1 x
  // 10 + 15 = 25.
  Put(m, 0, 0, 0, 0, 0, 0, fx::kPatternBreak, 0x1F);  // row 25 of a 16-row pattern
  Put(m, 1, 0, 0, 49, 1);
  auto p = StartPlayer(m);
  p->Tick(2);
  EXPECT_EQ(p->state->OrderPosition, 1u);
  EXPECT_EQ(p->state->Row, 0u);
  // The only note of the second pattern is on row 0, so an active voice shows that this row was
  // really played and not merely selected.
  EXPECT_EQ(p->Channel(0).Active, 1);
}

// P = 0 on row 1 marks the loop start, and P = 3 on row 2 goes back three times after the first
// pass. At one tick per row that makes 1 + 4 x 2 + 1 = 10 ticks, and the eleventh shows the module
// starting over at row 0.
TEST(Effects, PatternLoopPlaysItsRowsFourTimesWithP3) {
  mxm::Module m = OneChannel(4, 1);
  Put(m, 0, 1, 0, 0, 0, 0, fx::kPatternLoop, 0);
  Put(m, 0, 2, 0, 0, 0, 0, fx::kPatternLoop, 3);
  auto p = StartPlayer(m);
  std::vector<int> rows = Collect(*p, 11, [](Player& q) { return static_cast<int>(q.state->Row); });
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 1, 2, 1, 2, 1, 2, 3, 0}));
}

TEST(Effects, SetEnvelopePositionUsesEachEnvelopesOwnSegments) {
  mxm::Module m = OneChannel(2, 8);
  mxm::Instrument& inst = m.Instruments[0];
  // Segments are pairs of length in ticks and start value. The two envelopes are split differently
  // on purpose: position 5 lies in the second segment here and in the third of the panning
  // envelope, so looking it up once for both would fail.
  inst.Volume = mxm::Envelope::Segments({{4, 64}, {4, 0}, {0, 32}});
  inst.Panning = mxm::Envelope::Segments({{2, 0}, {2, 64}, {3, 0}, {0, 32}});
  Put(m, 0, 0, 0, 49, 1);
  Put(m, 0, 1, 0, 0, 0, 0, fx::kEnvelopePosition, 5);
  auto p = StartPlayer(m);
  p->Tick(9);  // row 1 read; positions set, then one step
  const ChannelState& ch = p->Channel(0);
  // Volume: 5 = 4 + 1 -> point 1, tick 1, then stepped to tick 2.
  EXPECT_EQ(ch.VolumeEnvelopePoint, 1u);
  EXPECT_EQ(ch.VolumeEnvelopeTick, 2);
  // Panning: 5 = 2 + 2 + 1 -> point 2, tick 1; value 0 + 32 x 1 / 3 = 10,
  // so the pan moves by floor((10 - 32) x 127 / 32) = -88.
  EXPECT_EQ(ch.PanningEnvelopePoint, 2u);
  EXPECT_EQ(ch.PanningEnvelopeTick, 2);
  EXPECT_EQ(ch.PanOut, 40);
  // Past the end: the final point, tick 0.
  mxm::Module far = m;
  far.Patterns[0].At(1, 0).Parameter = 200;
  auto q = StartPlayer(far);
  q->Tick(9);
  EXPECT_EQ(q->Channel(0).VolumeEnvelopePoint, 2u);
  EXPECT_EQ(q->Channel(0).VolumeEnvelopeTick, 0);
  EXPECT_EQ(q->Channel(0).PanningEnvelopePoint, 3u);
}

// With two ticks per row, each list holds tick 0 and tick 1 of row 1 and then of row 2. Ordinary
// slides move on tick 1 and fine slides on tick 0. A portamento unit is 16 period units (fine up 3
// gives 48), an extra fine one is 4 (0x13 gives 12). Row 2 passes P = 0 and must move by the
// remembered amount.
TEST(Effects, SlidesAndFineSlides) {
  struct Case {
    const char* name;
    uint8_t effect;
    uint8_t p;
    std::function<int(Player&)> value;
    std::vector<int> values;  // row 1 (effect with P), then row 2 (same effect, P = 0)
  };
  const Case cases[] = {
      {"portamento up", fx::kPortamentoUp, 2, Period, {kNote49, kNote49 - 32, kNote49 - 32, kNote49 - 64}},
      {"portamento down", fx::kPortamentoDown, 1, Period, {kNote49, kNote49 + 16, kNote49 + 16, kNote49 + 32}},
      {"fine up", fx::kFinePortamentoUp, 3, Period, {kNote49 - 48, kNote49 - 48, kNote49 - 96, kNote49 - 96}},
      {"fine down", fx::kFinePortamentoDown, 1, Period, {kNote49 + 16, kNote49 + 16, kNote49 + 32, kNote49 + 32}},
      {"extra fine up", fx::kExtraFinePortamento, 0x13, Period, {kNote49 - 12, kNote49 - 12, kNote49 - 24, kNote49 - 24}},
      {"extra fine down", fx::kExtraFinePortamento, 0x22, Period, {kNote49 + 8, kNote49 + 8, kNote49 + 16, kNote49 + 16}},
      {"volume slide down", fx::kVolumeSlide, 0x04, Volume, {40, 36, 36, 32}},
      {"volume slide up", fx::kVolumeSlide, 0x30, Volume, {40, 43, 43, 46}},
      {"fine volume up", fx::kFineVolumeUp, 5, Volume, {45, 45, 50, 50}},
      {"fine volume down", fx::kFineVolumeDown, 7, Volume, {33, 33, 26, 26}},
  };
  for (const Case& c : cases) {
    mxm::Module m = OneChannel(3, 2);
    m.Instruments[0].Samples[0].DefaultVolume = 40;
    Put(m, 0, 0, 0, 49, 1);
    Put(m, 0, 1, 0, 0, 0, 0, c.effect, c.p);
    // The extra fine slide keeps its memory through x = 1 / 2 with y = 0.
    const uint8_t again = c.effect == fx::kExtraFinePortamento ? static_cast<uint8_t>(c.p & 0xF0) : 0;
    Put(m, 0, 2, 0, 0, 0, 0, c.effect, again);
    auto p = StartPlayer(m);
    p->Tick(2);
    EXPECT_EQ(Collect(*p, 4, c.value), c.values) << c.name;
  }
}

// The step is 4 x 16 = 64 per tick. The third tick would reach -128 but is held at the minimum,
// -100, and the next one stays there.
TEST(Effects, SlidesStopAtThePeriodLimits) {
  mxm::Module m = OneChannel(1, 8);
  m.MinPeriod = kNote49 - 100;
  m.MaxPeriod = kNote49 + 100;
  Put(m, 0, 0, 0, 49, 1, 0, fx::kPortamentoUp, 4);
  auto p = StartPlayer(m);
  EXPECT_EQ(Collect(*p, 4, Period), (std::vector<int>{kNote49, kNote49 - 64, kNote49 - 100, kNote49 - 100}));
}

TEST(Effects, TonePortamentoKeepsItsSpeedAndStopsOnItsTarget) {
  struct Case {
    const char* name;
    uint8_t note;                          // the target, on row 1
    uint8_t volume1, effect1, p1;          // row 1 slides toward it
    uint8_t volume2, effect2, p2;          // row 2 goes on at the remembered speed
    std::vector<int> shifts;               // Period - kNote49, rows 1 and 2
  };
  // The effect moves P x 16 per tick: 6 x 16 = 96, and the last step is cut from -576 to -512, two
  // semitones up. The volume column moves y x 256 per tick, so F1 covers a semitone each tick and
  // reaches the target, -1024, on the second tick of row 2.
  const Case cases[] = {
      {"3-06, 3-00", 51, 0, fx::kTonePortamento, 6, 0, fx::kTonePortamento, 0, {0, -96, -192, -288, -288, -384, -480, -512}},
      {"volume column F1, F0", 53, 0xF1, 0, 0, 0xF0, 0, 0, {0, -256, -512, -768, -768, -1024, -1024, -1024}},
  };
  for (const Case& c : cases) {
    mxm::Module m = OneChannel(3, 4);
    Put(m, 0, 0, 0, 49, 1);
    Put(m, 0, 1, 0, c.note, 0, c.volume1, c.effect1, c.p1);
    Put(m, 0, 2, 0, 0, 0, c.volume2, c.effect2, c.p2);
    auto p = StartPlayer(m);
    p->Tick(4);
    EXPECT_EQ(Collect(*p, 8, [](Player& q) { return q.Channel(0).Period - kNote49; }), c.shifts) << c.name;
  }
}

// The rounding must stay in PeriodOut. If it were written back to Period, the first step of 112,
// less than half a semitone, would round to 0 again and the slide would never leave its note.
TEST(Effects, GlissandoRoundsToSemitonesInBothPeriodModes) {
  {
    mxm::Module m = OneChannel(3, 8);
    Put(m, 0, 0, 0, 49, 1, 0, fx::kGlissando, 1);
    Put(m, 0, 1, 0, 51, 0, 0, fx::kTonePortamento, 7);  // 112 per tick, target 512 lower
    auto p = StartPlayer(m);
    p->Tick(8);
    const std::vector<int> out =
        Collect(*p, 6, [](Player& q) { return q.Channel(0).PeriodOut - kNote49; });
    // Periods 0, -112, -224, -336, -448, -512 round to the nearest semitone.
    EXPECT_EQ(out, (std::vector<int>{0, 0, -256, -256, -512, -512}));
  }
  {
    mxm::Module m = OneChannel(3, 8);
    m.LinearPitch = false;
    Put(m, 0, 0, 0, 49, 1, 0, fx::kGlissando, 1);
    // Note 61 is an octave above note 49, so its Amiga period is half of 6848. The first step
    // overshoots it and is cut to the target.
    Put(m, 0, 1, 0, 61, 0, 0, fx::kTonePortamento, 0xFF);  // 4080 per tick toward 3424
    auto p = StartPlayer(m);
    p->Tick(8);
    const std::vector<int> out = Collect(*p, 3, [](Player& q) { return q.Channel(0).PeriodOut; });
    // 6848 -> 2768 stops at 3424; 6848 itself, then the note nearest 2768 is
    // not reached: the period stops on 3424.
    EXPECT_EQ(out, (std::vector<int>{6848, 3424, 3424}));
  }
}

TEST(Effects, VibratoAndTremoloFollowTheirWaveforms) {
  {
    // The waveform chosen on row 0 has to remain in force on row 1, where the vibrato itself
    // starts. Both nibbles of its parameter are scaled by 4: 8 x 4 = 32 and 15 x 4 = 60.
    mxm::Module m = OneChannel(2, 4);
    Put(m, 0, 0, 0, 49, 1, 0, fx::kVibratoWaveform, 2);     // square
    Put(m, 0, 1, 0, 0, 0, 0, fx::kVibrato, 0x8F);  // speed 32, depth 60
    auto p = StartPlayer(m);
    p->Tick(4);
    // The position moves after use on other ticks: 0, 0, 32, 64 give the
    // square values -64, -64, 64, 64, times 60 >> 3.
    EXPECT_EQ(Collect(*p, 4, PeriodShift), (std::vector<int>{-480, -480, 480, 480}));
  }
  {
    mxm::Module m = OneChannel(2, 6);
    Put(m, 0, 0, 0, 49, 1);
    Put(m, 0, 1, 0, 0, 0, 0, 0x04, 0xF1);  // sine, speed 60, depth 4
    auto p = StartPlayer(m);
    p->Tick(6);
    // Sine at 0, 0, 60, 120, 180, 240: 0, 0, 64, 12, -61, -24, times 4 >> 3;
    // the odd negative product rounds down (-30.5 -> -31).
    EXPECT_EQ(Collect(*p, 6, PeriodShift), (std::vector<int>{0, 0, 32, 6, -31, -12}));
  }
  {
    mxm::Module m = OneChannel(2, 4);
    m.Instruments[0].Samples[0].DefaultVolume = 60;
    Put(m, 0, 0, 0, 49, 1, 0, fx::kTremoloWaveform, 1);     // rising ramp
    Put(m, 0, 1, 0, 0, 0, 0, fx::kTremolo, 0x8F);  // speed 32, depth 60
    auto p = StartPlayer(m);
    // At the third tick 16 x 60 >> 6 = 15 would lift the volume to 75, hence the limit of 64.
    // VolumeOut is halved below to compare on the 0 to 64 scale.
    p->Tick(4);
    // Ramp at 0, 0, 32, 64: 0, 0, 16, 32 -> 60 + (w x 60 >> 6), at most 64.
    EXPECT_EQ(Collect(*p, 4, [](Player& q) { return q.Channel(0).VolumeOut / 2; }),
              (std::vector<int>{60, 60, 64, 64}));
  }
}

TEST(Effects, TremorSilencesTheOffTime) {
  mxm::Module m = OneChannel(1, 8);
  // Each nibble counts one more than its value, so 2 and 1 give 3 on and 2 off. The ninth value
  // collected comes from the one-row pattern being played again.
  Put(m, 0, 0, 0, 49, 1, 0, fx::kTremor, 0x21);  // on 3 counts, off 2
  auto p = StartPlayer(m);
  // The counter does not move on the start tick.
  EXPECT_EQ(Collect(*p, 9, [](Player& q) { return q.Channel(0).VolumeOut > 0 ? 1 : 0; }),
            (std::vector<int>{1, 1, 1, 1, 0, 0, 1, 1, 1}));
}

TEST(Effects, NoteDelayStartsTheNoteLaterWithoutResettingVolume) {
  mxm::Module m = OneChannel(2, 6);
  m.Instruments[0].Samples[0].DefaultVolume = 40;
  Put(m, 0, 0, 0, 49, 1, 0x20);           // volume 16
  Put(m, 0, 1, 0, 53, 1, 0, fx::kNoteDelay, 2);     // start note 53 on tick 2
  auto p = StartPlayer(m);
  p->Tick(6);
  // Drops the start left by row 0, so that the pending start checked below can only come from the
  // delayed note.
  p->Channel(0).StartPending = 0;
  std::vector<int> periods = Collect(*p, 3, Period);
  EXPECT_EQ(periods, (std::vector<int>{kNote49, kNote49, kNote49 - 4 * 256}));
  EXPECT_EQ(p->Channel(0).StartPending, 1);
  // The delayed cell names the instrument, whose default volume is 40, yet the volume set on row 0
  // must survive.
  EXPECT_EQ(p->Channel(0).Volume, 16);
  EXPECT_EQ(p->Channel(0).KeyHeld, 1);
}

// The offset is P x 256, so 3 gives 768, and P = 0 uses it again. A note without the effect starts
// at 0: the memory applies only when the command is present.
TEST(Effects, SampleOffsetAndItsMemory) {
  mxm::Module m = OneChannel(3, 1);
  Put(m, 0, 0, 0, 49, 1, 0, fx::kSampleOffset, 3);
  Put(m, 0, 1, 0, 49, 1, 0, fx::kSampleOffset, 0);
  Put(m, 0, 2, 0, 49, 1);
  auto p = StartPlayer(m);
  EXPECT_EQ(Collect(*p, 3, [](Player& q) { return q.Channel(0).RestartOffset; }),
            (std::vector<int>{768, 768, 0}));
}

TEST(Effects, VolumePanningAndGlobalVolume) {
  struct Case {
    uint8_t effect;
    uint8_t p;
    std::function<int(Player&)> value;
    std::vector<int> values;
  };
  // Values beyond the range are limited: 0x50 = 80 and 0x99 = 153 both end at 64. Coarse pan
  // multiplies by 17, so 15 gives 255. The global slide skips tick 0, so its list starts with the
  // untouched 64 and then drops by 5.
  const Case cases[] = {
      {fx::kSetVolume, 0x50, Volume, {64, 64}},
      {fx::kSetVolume, 0x21, Volume, {33, 33}},
      {fx::kSetPan, 0x33, Pan, {0x33, 0x33}},
      {fx::kSetPanCoarse, 0x0F, Pan, {255, 255}},
      {fx::kGlobalVolume, 0x20, [](Player& q) { return q.state->GlobalVolume; }, {32, 32}},
      {fx::kGlobalVolume, 0x99, [](Player& q) { return q.state->GlobalVolume; }, {64, 64}},
      {fx::kGlobalVolumeSlide, 0x05, [](Player& q) { return q.state->GlobalVolume; }, {64, 59}},
      {fx::kSyncValue, 0x77, [](Player& q) { return GetSyncValue(*q.state); }, {0x77, 0x77}},
      {fx::kExtendedSync, 0x08, [](Player& q) { return GetSyncValue(*q.state); }, {8, 8}},
  };
  for (const Case& c : cases) {
    mxm::Module m = OneChannel(1, 2);
    Put(m, 0, 0, 0, 49, 1, 0, c.effect, c.p);
    auto p = StartPlayer(m);
    EXPECT_EQ(Collect(*p, 2, c.value), c.values) << std::hex << int(c.effect);
  }
}

// The command sits on channel 0 only, but both outputs drop on that same tick: 128 x 16 / 64 = 32.
TEST(Effects, GlobalVolumeScalesEveryChannel) {
  mxm::Module m = SmallModule(2, 1);
  Put(m, 0, 0, 0, 49, 1, 0, fx::kGlobalVolume, 16);
  Put(m, 0, 0, 1, 49, 1);
  auto p = StartPlayer(m);
  p->Tick();
  EXPECT_EQ(p->Channel(0).VolumeOut, 32);
  EXPECT_EQ(p->Channel(1).VolumeOut, 32);
}

}  // namespace
}  // namespace swirl::test
