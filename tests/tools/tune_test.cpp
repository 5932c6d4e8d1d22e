// The production's tune: it converts without a warning, fits its limits,
// and its sections begin on the rows where the script's runs begin; the
// score writes effects by the player's numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "music/effect_commands.h"
#include "music/module_format.h"
#include "music/replay.h"
#include "tests/tools/xm_test_support.h"
#include "tools/compose_tune/mix.h"
#include "tools/compose_tune/score.h"
#include "tools/compose_tune/tune.h"
#include "tools/compose_tune/tune_plan.h"
#include "tools/xm/xm_reader.h"
#include "tools/xm/xm_writer.h"

namespace swirl {
namespace {

class Tune : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    xm_bytes_ = new std::vector<uint8_t>(xm::WriteXm(compose::ComposeTune()));
    const xm::ReadResult read = xm::ReadXm(xm_bytes_->data(), xm_bytes_->size());
    read_warnings_ = read.Warnings.size();
    ASSERT_TRUE(read.Ok()) << read.Error;
    converted_ =
        new xmtest::Converted(xmtest::Convert(read.Xm, false, /*tune_pitch=*/true));  // as the build converts it
  }
  static void TearDownTestSuite() {
    delete xm_bytes_;
    delete converted_;
  }
  static std::vector<uint8_t>* xm_bytes_;
  static xmtest::Converted* converted_;
  static size_t read_warnings_;
};

std::vector<uint8_t>* Tune::xm_bytes_ = nullptr;
xmtest::Converted* Tune::converted_ = nullptr;
size_t Tune::read_warnings_ = 0;

TEST_F(Tune, IsTheSameOnEveryComposition) { EXPECT_EQ(xm::WriteXm(compose::ComposeTune()), *xm_bytes_); }

TEST_F(Tune, ConvertsWithoutWarningsAndFitsItsLimits) {
  EXPECT_EQ(read_warnings_, 0u);
  // Each warning becomes a failure of its own, with its place and text.
  for (const xm::Warning& w : converted_->result.Warnings) ADD_FAILURE() << w.Where << ": " << w.What;
  ASSERT_TRUE(converted_->written.Ok()) << converted_->written.Error;
  EXPECT_LE(converted_->written.Bytes.size(), kModuleBufferBytes);
  const mxm::Layout& layout = converted_->written.Placement;
  // SampleWords16 counts 16-bit values, two bytes each, hence the doubling.
  EXPECT_LE(layout.SampleBytes8 + 2 * layout.SampleWords16, mxm::kCardMemoryBytes);
  auto player = xmtest::Load(converted_->written.Bytes);
  EXPECT_EQ(player->result.Loaded, 1) << player->result.Message;
}

TEST_F(Tune, SectionsBeginWhereTheRunsBeginAndTheEndIsSilent) {
  auto player = xmtest::Load(converted_->written.Bytes);
  ASSERT_EQ(player->result.Loaded, 1) << player->result.Message;
  PlayerState& state = *player->state;
  // Taken before the first tick, as the reference for every later one.
  const uint32_t tick_length = state.TickLength;
  EXPECT_EQ(tick_length, kTickLengthTempoOne / compose::kTempo);
  uint32_t run = 0;
  // Starts at -1 so that the first row start makes it 0: from then on it is the song-wide index of
  // the row being played.
  int64_t rows_read = -1;
  // Includes kEndTick itself, so the checks after the loop see the state that tick leaves.
  for (uint32_t tick = 0; tick <= compose::kEndTick; ++tick) {
    ReplayTick(state);
    if (state.RowStart) ++rows_read;
    // Every interrupt stays a music tick: the tempo never changes.
    ASSERT_EQ(state.TickLength, tick_length) << "tick " << tick;
    // run moves on only at an exact match, so the start ticks must ascend: an entry out of order
    // would hold it there and fail the count below. The bound is tested first to keep the index
    // inside the table.
    if (run < compose::kRunCount && tick == compose::kRunStartTicks[run]) {
      SCOPED_TRACE(testing::Message() << "run " << run + 1 << " at tick " << tick);
      EXPECT_EQ(state.RowStart, 1);
      EXPECT_EQ(state.Row, 0u);  // a pattern begins with the run
      EXPECT_EQ(rows_read, compose::kRunStartRows[run]);
      ++run;
    }
  }
  EXPECT_EQ(run, compose::kRunCount - 1);  // run 41 lies past the end
  EXPECT_EQ(rows_read, compose::kEndRow);
  // Looks at the output volume of every channel the module uses, as the last tick left it.
  for (uint32_t c = 0; c < state.Header.ChannelCount; ++c) {
    EXPECT_EQ(state.Channels[c].VolumeOut, 0) << "channel " << c << " still sounds at the end";
  }
}

// The score writes effects by the player's numbers; as XM (the extended
// commands under letter E) they convert back to the same number and value.
TEST(TuneScore, EffectsWrittenByThePlayersNumbersConvertBackToThem) {
  const struct {
    uint8_t effect, parameter;
  } table[] = {
      {fx::kArpeggio, 0x37},    {fx::kPortamentoDown, 0x18},
      {fx::kTremolo, 0xC5},     {fx::kMultiRetrigger, 0x82},
      {fx::kSpeedTempo, 6},     {fx::kGlissando, 1},
      {fx::kRetrigger, 3},      {fx::kFineVolumeUp, 2},
      {fx::kFineVolumeDown, 4}, {fx::kNoteCut, 2},
      {fx::kNoteDelay, 2},      {fx::kPatternDelay, 1},
      {fx::kExtendedSync, 4},   {fx::kTremoloWaveform, fx::wave::kSquare},
  };
  const uint32_t rows = static_cast<uint32_t>(std::size(table));
  xm::Module m = xmtest::SmallXm(1, rows);
  for (uint32_t r = 0; r < rows; ++r) {
    compose::Score score(1);
    score.Note(0, 0, 49, 1, 64);
    score.Effect(0, 0, table[r].effect, table[r].parameter);
    xmtest::At(m, 0, r, 0) = score.At(0, 0);
  }
  const xmtest::Converted c = xmtest::Convert(m);
  for (uint32_t r = 0; r < rows; ++r) {
    SCOPED_TRACE(testing::Message() << "effect " << int(table[r].effect));
    EXPECT_EQ(c.result.Module.Patterns[0].At(r, 0).Effect, table[r].effect);
    EXPECT_EQ(c.result.Module.Patterns[0].At(r, 0).Parameter, table[r].parameter);
  }
}

TEST(TuneMix, LoudNotesHoldAtFullVolumeAndPansStayInTheField) {
  // A set-volume byte past 64 would read as another volume command, and a
  // pan past either end would wrap to the other side.
  using namespace compose;
  Score sheet(kSheetRows);
  const uint32_t climax = kRunStartRows[28], last = kRunStartRows[39];
  struct Case {
    uint32_t row, channel;
    int volume;
    uint8_t pan;
    int volume_after;
    uint8_t pan_after;
  };
  const double pad = MixOf(kPadCh1).gain * SectionLevel(29);
  const Case cases[] = {
      {climax, kPadCh1, 60, 250, 64, 255},                                          // held at the top, at the far right
      {climax, kPadCh2, 10, 0, static_cast<int>(std::lround(10 * pad)), 0},         // raised, at the far left
      {climax, kLeadCh, 40, 120, static_cast<int>(std::lround(40 * MixOf(kLeadCh).gain)), 120},  // the centre stays
      {last, kPadCh3, 40, 120, 40, 120},                                             // the closing fade as written
  };
  for (const Case& c : cases) {
    sheet.Note(c.row, c.channel, Nt(D, 4), 1, c.volume);
    sheet.Effect(c.row, c.channel, fx::kSetPan, c.pan);
  }
  MixSheet(sheet);
  for (const Case& c : cases) {
    const xm::Cell& cell = sheet.At(c.row, c.channel);
    EXPECT_EQ(cell.Volume, SetVolume(c.volume_after)) << "channel " << c.channel << " row " << c.row;
    EXPECT_EQ(cell.Parameter, c.pan_after) << "channel " << c.channel << " row " << c.row;
  }
}

}  // namespace
}  // namespace swirl
