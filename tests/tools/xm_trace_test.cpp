// Converted XM modules played by the replay, traced with swirl-tune trace,
// against what the XM means for a handful of effects.
#include <gtest/gtest.h>

#include "tests/tools/xm_test_support.h"

namespace swirl {
namespace {

using xmtest::At;

constexpr uint8_t kC4 = 49;

std::vector<long> Column(const std::vector<xmtest::TraceLine>& lines, long xmtest::TraceLine::*field) {
  std::vector<long> out;
  for (const auto& l : lines) out.push_back(l.*field);
  return out;
}

TEST(XmTrace, VolumeSlideActsOnTheTicksAfterTheFirst) {
  xm::Module m = xmtest::SmallXm(1, 4);
  At(m, 0, 0, 0) = {kC4, 1, 0x50, 0x0A, 0x04};  // volume 64, slide down 4
  const auto lines = xmtest::Trace(m, 12, 0);
  // Volume out is twice the volume (full fade level, no envelope).
  EXPECT_EQ(Column(lines, &xmtest::TraceLine::volume),
            (std::vector<long>{128, 120, 112, 104, 96, 88, 88, 88, 88, 88, 88, 88}));
}

TEST(XmTrace, VolumeColumnSlideStopsAtTheEndOfItsRow) {
  xm::Module m = xmtest::SmallXm(1, 4);
  At(m, 0, 0, 0) = {kC4, 1, 0x62, 0, 0};  // default volume 64, slide down 2
  const auto lines = xmtest::Trace(m, 12, 0);
  EXPECT_EQ(Column(lines, &xmtest::TraceLine::volume),
            (std::vector<long>{128, 124, 120, 116, 112, 108, 108, 108, 108, 108, 108, 108}));
}

TEST(XmTrace, PanningSlideGoesTheWayTheParameterSays) {
  xm::Module m = xmtest::SmallXm(2, 4);
  At(m, 0, 0, 0) = {kC4, 1, 0, 0x19, 0x02};  // left by 2
  At(m, 0, 0, 1) = {kC4, 1, 0, 0x19, 0x30};  // right by 3
  EXPECT_EQ(Column(xmtest::Trace(m, 6, 0), &xmtest::TraceLine::pan),
            (std::vector<long>{120, 118, 116, 114, 112, 110}));
  EXPECT_EQ(Column(xmtest::Trace(m, 6, 1), &xmtest::TraceLine::pan),
            (std::vector<long>{120, 123, 126, 129, 132, 135}));
}

TEST(XmTrace, PanLandsOnTheCardPositionXmMeans) {
  // XM's centre is the card's centre position 7, both extremes stay
  // extreme, and a full panning envelope reaches the edges from the centre.
  struct Case {
    uint8_t sample_pan, effect, parameter, volume;
    long card_pan;
  };
  const std::vector<Case> table = {
      {128, 0, 0, 0, 7},     {0, 0, 0, 0, 0},       {255, 0, 0, 0, 15},
      {64, 0, 0, 0, 4},      {192, 0, 0, 0, 11},    {128, 0x08, 0x80, 0, 7},
      {128, 0x08, 0xFF, 0, 15}, {128, 0x08, 0x00, 0, 0}, {0, 0, 0, 0xC8, 7},
      {0, 0x0E, 0x88, 0, 7}, {0, 0x0E, 0x8F, 0, 14}, {255, 0, 0, 0xC0, 0},
  };
  for (const Case& c : table) {
    xm::Module m = xmtest::SmallXm(1, 4);
    m.Instruments[0].Samples[0].Panning = c.sample_pan;
    At(m, 0, 0, 0) = {kC4, 1, c.volume, c.effect, c.parameter};
    EXPECT_EQ(xmtest::Trace(m, 2, 0).back().card_pan, c.card_pan)
        << int(c.sample_pan) << " " << int(c.effect) << " " << std::hex << int(c.parameter) << " "
        << int(c.volume);
  }
  for (const auto& [value, card_pan] : std::vector<std::pair<uint16_t, long>>{{64, 15}, {0, 0}, {32, 7}}) {
    xm::Module m = xmtest::SmallXm(1, 4);
    xm::Envelope& e = m.Instruments[0].Panning;
    e.Flags = xm::kEnvelopeOn;
    e.PointCount = 1;
    e.Points[0] = {0, value};
    At(m, 0, 0, 0) = {kC4, 1, 0, 0, 0};
    EXPECT_EQ(xmtest::Trace(m, 2, 0).back().card_pan, card_pan) << value;
  }
}

TEST(XmTrace, PortamentoAndArpeggioMoveThePitchByXmSteps) {
  // Linear periods count 256 to a semitone: 1xx slides 4 x xx of XM's 64
  // steps a semitone each tick after the first; 037 plays the note, a minor
  // third and a fifth above.
  xm::Module m = xmtest::SmallXm(2, 4);
  At(m, 0, 0, 0) = {kC4, 1, 0, 0x01, 0x04};
  At(m, 0, 0, 1) = {kC4, 1, 0, 0x00, 0x37};
  EXPECT_EQ(Column(xmtest::Trace(m, 6, 0), &xmtest::TraceLine::period),
            (std::vector<long>{0, -64, -128, -192, -256, -320}));
  EXPECT_EQ(Column(xmtest::Trace(m, 6, 1), &xmtest::TraceLine::period),
            (std::vector<long>{0, -768, -1792, 0, -768, -1792}));
}

TEST(XmTrace, NoteDelayAndKeyOffWithoutAnEnvelope) {
  xm::Module m = xmtest::SmallXm(2, 4);
  At(m, 0, 0, 0) = {kC4, 1, 0x20, 0, 0};
  At(m, 0, 1, 0) = {kC4 + 2, 1, 0, 0x0E, 0xD3};  // D-4 starts on tick 3 of row 1
  At(m, 0, 0, 1) = {kC4, 1, 0, 0, 0};
  At(m, 0, 1, 1) = {xm::kKeyOff, 0, 0, 0, 0};
  const auto delayed = xmtest::Trace(m, 12, 0);
  EXPECT_EQ(Column(delayed, &xmtest::TraceLine::period),
            (std::vector<long>{0, 0, 0, 0, 0, 0, 0, 0, 0, -512, -512, -512}));
  // The delayed note sounds at its sample's default volume, as in XM.
  EXPECT_EQ(delayed[5].volume, 32);
  EXPECT_EQ(delayed[9].volume, 128);
  // An instrument without a volume envelope falls silent at a key off, on
  // the tick that reads it, as in XM.
  const auto lines = xmtest::Trace(m, 12, 1);
  EXPECT_EQ(lines[5].volume, 128);
  for (size_t t = 6; t < 12; ++t) EXPECT_EQ(lines[t].volume, 0) << t;
}

TEST(XmTrace, SpeedBreakAndMissingPatternsMoveTheSongPosition) {
  xm::Module m = xmtest::SmallXm(1, 4);
  m.Patterns.emplace_back(4, 1);
  m.Orders = {0, 1, 9, 0};
  At(m, 0, 0, 0) = {0, 0, 0, 0x0F, 0x02};  // speed 2
  At(m, 0, 1, 0) = {0, 0, 0, 0x0D, 0x02};  // break to row 2 of the next order
  const auto lines = xmtest::Trace(m, 4 + 4 + 128 + 2, 0);
  auto at = [&](size_t t) { return std::make_pair(lines[t].order, lines[t].row); };
  EXPECT_EQ(at(1), std::make_pair(0L, 0L));
  EXPECT_EQ(at(2), std::make_pair(0L, 1L));
  EXPECT_EQ(at(4), std::make_pair(1L, 2L));
  EXPECT_EQ(at(7), std::make_pair(1L, 3L));
  // Order 2 names a pattern the file lacks: 64 empty rows.
  EXPECT_EQ(at(8), std::make_pair(2L, 0L));
  EXPECT_EQ(at(135), std::make_pair(2L, 63L));
  EXPECT_EQ(at(136), std::make_pair(3L, 0L));
}

}  // namespace
}  // namespace swirl
