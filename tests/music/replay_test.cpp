// The song position, rows and notes, instruments and the card values.
#include <gtest/gtest.h>

#include "music/effect_commands.h"

#include "music/module_format.h"
#include "music/replay.h"
#include "tests/music/music_test_support.h"

namespace swirl::test {
namespace {

TEST(Replay, FirstTickReadsRowZeroAndTheSecondReadsNothing) {
  mxm::Module m = SmallModule(4, 4);
  Put(m, 0, 0, 0, 49, 1);
  Put(m, 0, 1, 0, 61, 1);
  auto p = StartPlayer(m);
  // The replay starts with the tick count at speed - 1, here 6 - 1, so the very first tick wraps
  // to 0 and reads row 0 instead of waiting out a row.
  EXPECT_EQ(p->state->Tick, 5);
  p->Tick();
  EXPECT_EQ(p->state->RowStart, 1);
  EXPECT_EQ(p->state->Row, 0u);
  EXPECT_EQ(p->state->Tick, 0);
  // A semitone is 256 period units and notes count from 1, so note 49 gives 12288 - 48 * 256 = 0.
  // Note 61 below comes to -3072: linear periods may be zero or negative.
  EXPECT_EQ(p->Channel(0).Period, 0x3000 - 48 * 256);
  p->Tick();
  EXPECT_EQ(p->state->RowStart, 0);
  EXPECT_EQ(p->state->Row, 0u);
  // Together with the two ticks above this makes six, the whole of row 0; the seventh tick reads
  // row 1.
  p->Tick(4);
  EXPECT_EQ(p->state->Row, 0u);
  p->Tick();
  EXPECT_EQ(p->state->Row, 1u);
  EXPECT_EQ(p->Channel(0).Period, 0x3000 - 60 * 256);
}

TEST(Replay, AnEntryForChannel3AloneLeavesChannels0To2Empty) {
  mxm::Module m = SmallModule(4, 2);
  m.Patterns[0] = mxm::Pattern::Packed(2, {0x23, 49, 1, 0, 0});
  auto p = StartPlayer(m);
  p->Tick();
  for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(p->Channel(c).Active, 0) << c;
  EXPECT_EQ(p->Channel(3).Active, 1);
  EXPECT_EQ(p->Channel(3).Instrument, 1);
  EXPECT_EQ(p->state->ReadPosition,
            p->state->Header.PatternOffsets[0] + 4 + 4);  // past the row's zero
}

// Volume of channel 0 after each tick.
std::vector<int> Volumes(Player& p, int ticks) {
  std::vector<int> v;
  for (int i = 0; i < ticks; ++i) {
    p.Tick();
    v.push_back(p.Channel(0).Volume);
  }
  return v;
}

TEST(Replay, TheVolumeColumnCommandGoesOnUntilTheNextEntry) {
  mxm::Module m = SmallModule(1, 4);
  m.InitialSpeed = 3;
  Put(m, 0, 0, 0, 49, 1, 0x65);  // slide down 5 on other ticks
  Put(m, 0, 2, 0, 49, 0);        // an entry without a volume byte ends it
  auto p = StartPlayer(m);
  // The slide skips the first tick of each row: 64, 59, 54 on row 0, then 54, 49, 44 on the empty
  // row 1. Row 2 ends the command, and its note has no instrument, so the volume stays at 44 and
  // does not return to 64.
  EXPECT_EQ(Volumes(*p, 9), (std::vector<int>{64, 59, 54, 54, 49, 44, 44, 44, 44}));
}

// Two instruments that differ in every default, with envelopes that move.
mxm::Module TwoInstruments() {
  mxm::Module m = SmallModule(1, 8);
  m.InitialSpeed = 2;
  m.Instruments = {OneSampleInstrument(40, 16), OneSampleInstrument(20, 240)};
  // The second sample gets another length so that tests can tell the two apart by their end.
  // Replacing it loses the volume and pan set by OneSampleInstrument, so both are set again.
  m.Instruments[1].Samples[0] = RampSample(100, mxm::LoopMode::kForward);
  m.Instruments[1].Samples[0].DefaultVolume = 20;
  m.Instruments[1].Samples[0].DefaultPan = 240;
  for (auto& inst : m.Instruments) {
    inst.Fadeout = 0x1000;
    // Each pair is a segment's length in ticks and its starting value: the volume falls from 64 to
    // 0 over 10 ticks.
    inst.Volume = mxm::Envelope::Segments({{10, 64}, {10, 0}, {0, 0}});
  }
  return m;
}

TEST(Replay, KeyOffWithAnInstrumentReleasesButResetsNothing) {
  mxm::Module m = TwoInstruments();
  Put(m, 0, 0, 0, 49, 1, 0x30);  // volume 32
  Put(m, 0, 1, 0, mxm::kKeyOff, 2);
  auto p = StartPlayer(m);
  p->Tick(2);
  // At speed 2 the two ticks so far make up row 0, so the next tick reads the key off.
  const ChannelState before = p->Channel(0);
  p->Tick();
  const ChannelState& ch = p->Channel(0);
  EXPECT_EQ(ch.KeyHeld, 0);
  EXPECT_EQ(ch.Instrument, 2);
  // Instrument 2 would bring volume 20 and pan 240. Only the channel's instrument number changes;
  // volume, pan and envelope position carry on.
  EXPECT_EQ(ch.Volume, 32);
  EXPECT_EQ(ch.Pan, before.Pan);
  EXPECT_EQ(ch.EnvelopeInstrument, before.EnvelopeInstrument);
  EXPECT_EQ(ch.VolumeEnvelopeTick, before.VolumeEnvelopeTick + 1);
  EXPECT_EQ(ch.FadeLevel, 0x8000 - 0x1000);  // the fadeout has begun
}

TEST(Replay, ANoteWithoutInstrumentAfterKeyOffKeepsFading) {
  mxm::Module m = TwoInstruments();
  Put(m, 0, 0, 0, 49, 1);
  Put(m, 0, 1, 0, mxm::kKeyOff, 0);
  Put(m, 0, 2, 0, 53, 0);
  auto p = StartPlayer(m);
  p->Tick(5);
  const ChannelState& ch = p->Channel(0);
  EXPECT_EQ(ch.KeyHeld, 0);
  EXPECT_EQ(ch.Period, 0x3000 - 52 * 256);  // the note did start
  // The key off is read on tick 3, so ticks 3, 4 and 5 each take one step off the level.
  EXPECT_EQ(ch.FadeLevel, 0x8000 - 3 * 0x1000);
  EXPECT_EQ(ch.VolumeEnvelopeTick, 5);  // not restarted
}

TEST(Replay, ANoteAfterAnInstrumentOnlyCellKeepsTheOldEnvelopeInstrument) {
  mxm::Module m = TwoInstruments();
  Put(m, 0, 0, 0, 49, 1);
  Put(m, 0, 1, 0, 0, 2);
  Put(m, 0, 2, 0, 50, 0);
  auto p = StartPlayer(m);
  p->Tick(5);
  const ChannelState& ch = p->Channel(0);
  const uint8_t* inst1 = p->state->Header.InstrumentOffsets[0];
  const uint8_t* inst2 = p->state->Header.InstrumentOffsets[1];
  // The bare instrument number on row 1 made instrument 2 current, and the note on row 2 takes its
  // sample from there. Envelopes and default volume change only when a note comes with an
  // instrument, so they are still those of instrument 1.
  EXPECT_EQ(ch.SampleStart, ReadU24(SampleHeaderOf(inst2, 0)));
  EXPECT_EQ(ch.SampleEnd, ReadU24(SampleHeaderOf(inst2, 0) + mxm_sample::kEnd));
  EXPECT_EQ(ch.EnvelopeInstrument, inst1);
  EXPECT_EQ(ch.DefaultVolume, 40);
}

TEST(Replay, AnInstrumentAloneWhileHeldRestoresDefaultsWithoutRestarting) {
  for (bool keep_pan : {false, true}) {
    mxm::Module m = TwoInstruments();
    m.KeepChannelPan = keep_pan;
    Put(m, 0, 0, 0, 49, 1, 0, fx::kFineVolumeDown, 8);  // fine volume down 8
    Put(m, 0, 1, 0, 0, 0, 0xC8);         // pan 136
    Put(m, 0, 2, 0, 0, 2);
    auto p = StartPlayer(m);
    p->Tick(4);
    ChannelState& ch = p->Channel(0);
    EXPECT_EQ(ch.Volume, 32);
    // No voice update runs in this test, so the marks left by the note on row 0 are cleared by
    // hand. Otherwise they would hide whether row 2 asks for a restart.
    ch.StartPending = 0;  // as the voice update leaves it
    ch.NewSample = 0;
    ch.RestartOffset = -1;
    p->Tick();
    // The volume goes from 40 - 8 = 32 back to 40, the default of instrument 1, although the cell
    // names instrument 2, whose default is 20.
    EXPECT_EQ(ch.Volume, 40) << keep_pan;  // the sample last started
    // KeepChannelPan lets the pan of 136 set on row 1 survive; without it the default pan of
    // instrument 1 returns.
    EXPECT_EQ(ch.Pan, keep_pan ? 136 : 16);
    EXPECT_EQ(ch.VolumeEnvelopeTick, 1);  // restarted, then one step
    EXPECT_EQ(ch.FadeLevel, 0x8000);
    EXPECT_EQ(ch.StartPending, 0);
    EXPECT_EQ(ch.NewSample, 0);
    EXPECT_EQ(ch.RestartOffset, -1);
    EXPECT_EQ(ch.Instrument, 2);
  }
}

TEST(Replay, AKeymapEntryAtTheSampleCountStopsTheOldSoundAndStartsNothing) {
  mxm::Module m = SmallModule(1, 2);
  // The keymap is indexed by note - 1. Sample numbers count from 0, so with one sample the value 1
  // is the first that is out of range.
  m.Instruments[0].Keymap[59] = 1;  // note 60 maps past the only sample
  Put(m, 0, 0, 0, 60, 1);
  auto p = StartPlayer(m);
  p->Tick();
  EXPECT_EQ(p->Channel(0).StartPending, 1);
  EXPECT_EQ(p->Channel(0).Active, 0);
  EXPECT_EQ(p->Channel(0).EnvelopeInstrument, nullptr);
}

TEST(Replay, VolumeEnvelopeWalksItsSegmentsThenHolds) {
  mxm::Module m = SmallModule(1, 1);
  // At speed 31 the twelve ticks stay within one row, so the note is not read again and does not
  // restart the envelope.
  m.InitialSpeed = 31;
  m.Instruments[0].Volume = mxm::Envelope::Segments({{4, 64}, {4, 0}, {0, 32}});
  Put(m, 0, 0, 0, 49, 1);
  auto p = StartPlayer(m);
  std::vector<int> factors;
  for (int t = 0; t < 12; ++t) {
    p->Tick();
    factors.push_back(p->Channel(0).VolumeOut / 2);  // scaling gives 128 x factor / 64
  }
  // The first segment falls from 64 to 0 in steps of 16, the second rises to 32 in steps of 8. The
  // last point has length 0, so its value holds.
  EXPECT_EQ(factors, (std::vector<int>{64, 48, 32, 16, 0, 8, 16, 24, 32, 32, 32, 32}));
}

// Volume envelope factors of channel 0 (VolumeOut / 2) over `ticks`, with the
// key released before tick `release`.
std::vector<int> EnvelopeRun(const mxm::Envelope& envelope, int ticks, int release) {
  mxm::Module m = SmallModule(1, 1);
  m.InitialSpeed = 255;
  m.Instruments[0].Volume = envelope;
  Put(m, 0, 0, 0, 49, 1);
  auto p = StartPlayer(m);
  std::vector<int> factors;
  for (int t = 0; t < ticks; ++t) {
    // Clearing KeyHeld stands in for a key off. A release number at or past the tick count, such
    // as 99, means the key is held throughout.
    if (t == release) p->Channel(0).KeyHeld = 0;
    p->Tick();
    factors.push_back(p->Channel(0).VolumeOut / 2);
  }
  return factors;
}

TEST(Replay, EnvelopeSustainAndLoop) {
  mxm::Envelope sustain = mxm::Envelope::Segments({{2, 64}, {2, 32}, {0, 0}});
  sustain.SustainPoint = 1;
  // The walk waits at point 1, value 32, while the key is held. The release comes before tick 5,
  // which still gives 32; the fall to 0 then shows as 16 and 0.
  EXPECT_EQ(EnvelopeRun(sustain, 8, 5), (std::vector<int>{64, 48, 32, 32, 32, 32, 16, 0}));

  // The loop end sounds for one tick, then the walk goes on at tick 1 of the
  // loop start's segment.
  mxm::Envelope loop = mxm::Envelope::Segments({{2, 0}, {2, 64}, {2, 32}, {0, 0}});
  loop.LoopStart = 1;
  loop.LoopEnd = 2;
  // After the 32 at the loop end comes 48, not 64, because the walk resumes one tick into the
  // segment from 64 to 32. From there 48 and 32 alternate.
  EXPECT_EQ(EnvelopeRun(loop, 10, 99), (std::vector<int>{0, 32, 64, 48, 32, 48, 32, 48, 32, 48}));

  // A loop whose end is the final point never repeats.
  mxm::Envelope last = mxm::Envelope::Segments({{2, 0}, {0, 64}});
  last.LoopStart = 0;
  last.LoopEnd = 1;
  EXPECT_EQ(EnvelopeRun(last, 5, 99), (std::vector<int>{0, 32, 64, 64, 64}));
}

TEST(Replay, ALoopJumpFromALongSegmentHoldsAtTheLoopSegmentsEnd) {
  // Effect 0x15 puts the walk 5 ticks into the loop end's segment; the jump
  // to the 2-tick loop start segment keeps those ticks. The value is held at
  // that segment's end (50) rather than run on to 20 + 30 x 5 / 2 = 95,
  // which would scale the volume past the card's volume table.
  mxm::Module m = SmallModule(1, 2);
  m.InitialSpeed = 2;
  m.Instruments[0].Volume = mxm::Envelope::Segments({{2, 20}, {10, 50}, {0, 32}});
  m.Instruments[0].Volume.LoopStart = 0;
  m.Instruments[0].Volume.LoopEnd = 1;
  Put(m, 0, 0, 0, 49, 1);
  Put(m, 0, 1, 0, 0, 0, 0, fx::kEnvelopePosition, 7);
  auto p = StartPlayer(m);
  // At speed 2 the third tick is the one that reads row 1 and its position effect.
  p->Tick(3);
  EXPECT_EQ(p->Channel(0).VolumeEnvelopePoint, 1u);
  // The held value scales to 128 x 50 / 64 = 100; a value of 95 would give 190, beyond the full
  // volume of 128.
  EXPECT_EQ(p->Channel(0).VolumeOut, 100);
}

TEST(Replay, FadeoutUsesTheLevelBeforeEachStep) {
  mxm::Module m = SmallModule(1, 2);
  m.InitialSpeed = 255;
  m.Instruments[0].Fadeout = 0x2000;
  Put(m, 0, 0, 0, 49, 1);
  auto p = StartPlayer(m);
  p->Tick();
  p->Channel(0).KeyHeld = 0;
  std::vector<int> out;
  for (int t = 0; t < 6; ++t) {
    p->Tick();
    out.push_back(p->Channel(0).VolumeOut);
  }
  // Each step takes a quarter of the full level 0x8000, so the volume drops by 32 a tick. The
  // first tick after the release still uses the full level, and the level stops at 0 instead of
  // going below it.
  EXPECT_EQ(out, (std::vector<int>{128, 96, 64, 32, 0, 0}));
  EXPECT_EQ(p->Channel(0).FadeLevel, 0);
}

TEST(Replay, PanningEnvelopeMovesWithinTheRoomLeft) {
  struct Case {
    uint8_t pan;
    uint16_t value;
    int expected;
  };
  // The envelope value counts from its centre 32, and the room is the distance to the nearer edge,
  // 0 or 255. Pan 200 has room 55, so value 0 gives 200 - 55 = 145 and value 16 half that shift,
  // 172. At an edge the room is 0 and the envelope has no effect.
  const Case cases[] = {{64, 64, 128}, {64, 0, 0}, {200, 64, 255}, {200, 0, 145},
                        {200, 16, 172}, {100, 48, 150}, {0, 64, 0}, {255, 0, 255}};
  for (const Case& c : cases) {
    mxm::Module m = SmallModule(1, 1);
    m.Instruments[0].Samples[0].DefaultPan = c.pan;
    m.Instruments[0].Panning = mxm::Envelope::Constant(c.value);
    Put(m, 0, 0, 0, 49, 1);
    auto p = StartPlayer(m);
    p->Tick();
    EXPECT_EQ(p->Channel(0).PanOut, c.expected) << int(c.pan) << " " << c.value;
  }
}

TEST(Replay, AutoVibratoSweepsInAndRaisesThePitchOnPositiveValues) {
  mxm::Module m = SmallModule(1, 1);
  m.InitialSpeed = 255;
  // Rate 0 keeps the wave at position 0, so the sweep alone changes the result.
  m.Instruments[0].Vibrato = {2, 4, 16, 0};  // square, sweep 4, depth 16, rate 0
  Put(m, 0, 0, 0, 49, 1);
  auto p = StartPlayer(m);
  // Square value at position 0 is -64: delta -64 x 16 / 16 = -64, swept in.
  std::vector<int> deltas;
  for (int t = 0; t < 6; ++t) {
    p->Tick();
    deltas.push_back(p->Channel(0).PeriodOut - p->Channel(0).Period);
  }
  // The delta is subtracted from the period, so -64 lengthens it. The sweep brings it in by a
  // quarter, 64 / 4 = 16, on each tick and then leaves it at full depth.
  EXPECT_EQ(deltas, (std::vector<int>{0, 16, 32, 48, 64, 64}));
}

TEST(Replay, SongRunsOnAtTheRestartPosition) {
  mxm::Module m = SmallModule(1, 1);
  // Speed 1 and one-row patterns make every tick move on to the next order.
  m.InitialSpeed = 1;
  m.Patterns.emplace_back(1, 1);
  m.Patterns.emplace_back(1, 1);
  m.Orders = {0, 1, 2};
  m.RestartPosition = 1;
  auto p = StartPlayer(m);
  std::vector<uint32_t> orders;
  for (int t = 0; t < 7; ++t) {
    p->Tick();
    orders.push_back(p->state->OrderPosition);
  }
  // Order 0 is played once: after the last order the song goes to the restart position, not to the
  // start.
  EXPECT_EQ(orders, (std::vector<uint32_t>{0, 1, 2, 1, 2, 1, 2}));
}

TEST(Replay, CardValues) {
  struct Case {
    bool linear;
    uint32_t channels;
    uint8_t note;
    int16_t pitch_offset;
    uint32_t voices;
    uint16_t frequency;
  };
  // The frequency value grows with the voice count, so the same note needs 276 on 20 voices and
  // 194 on 14. Fewer than 14 channels still run 14 voices.
  const Case cases[] = {
      {true, 20, 49, 0, 20, 276},   // 6848 x 20 / 494 = 277, bit 0 cleared
      {false, 20, 49, 0, 20, 276},  // 94,929 x 20 / 6848 = 277
      {true, 4, 49, 0, 14, 194},    // 6848 x 14 / 494
      {false, 4, 61, 0, 14, 388},   // 94,929 x 14 / 3424
      {false, 4, 96, 7000, 14, 92},  // period 92, below 100, is sent as it is
  };
  for (const Case& c : cases) {
    mxm::Module m = SmallModule(c.channels, 1);
    m.LinearPitch = c.linear;
    // A very low minimum keeps the period limit out of play, so that the last case can reach
    // period 92.
    m.MinPeriod = -100000;
    m.Instruments[0].Samples[0].PitchOffset = c.pitch_offset;
    m.Instruments[0].Samples[0].DefaultPan = 0xB7;
    m.Instruments[0].Samples[0].DefaultVolume = 48;
    // The note goes into the last channel, so the values are checked at the far end of the channel
    // range too.
    Put(m, 0, 0, c.channels - 1, c.note, 1);
    auto p = StartPlayer(m);
    p->Tick();
    const ChannelState& ch = p->Channel(c.channels - 1);
    EXPECT_EQ(p->state->VoiceCount, c.voices);
    EXPECT_EQ(ch.CardFrequency, c.frequency) << c.linear << " " << int(c.note);
    if (c.pitch_offset == 7000) {
      EXPECT_EQ(ch.PeriodOut, 92);
    }
    // The card takes 16 pan positions, the upper four bits of the pan: 0xB7 becomes 0xB.
    EXPECT_EQ(ch.CardPan, 0xB);
    EXPECT_EQ(ch.VolumeOut, 96);  // 48 scaled to 0..128
    // At master volume 64 the table index is twice VolumeOut: 2 x 96 = 192.
    EXPECT_EQ(ch.CardVolume, p->state->LogVolumeTable[192]);
  }
}

TEST(Replay, PlayerQueries) {
  mxm::Module m = SmallModule(1, 8);
  m.InitialSpeed = 1;
  Put(m, 0, 2, 0, 0, 0, 0, fx::kSyncValue, 0x5A);
  auto p = StartPlayer(m);
  // At speed 1 the third tick reads row 2, which holds the sync value.
  p->Tick(3);
  EXPECT_EQ(GetSyncValue(*p->state), 0x5A);
  const SongPosition pos = GetSongPosition(*p->state);
  EXPECT_EQ(pos.Row, 2);
  EXPECT_EQ(pos.Order, 0);
  SetMasterVolume(*p->state, 32);
  EXPECT_EQ(p->state->MasterVolume, 32);
  // Values above the full volume of 64 are cut to 64.
  SetMasterVolume(*p->state, 200);
  EXPECT_EQ(p->state->MasterVolume, 64);
}

TEST(Replay, AStateWithoutAModuleDoesNothing) {
  auto state = std::make_unique<PlayerState>();
  state->MasterVolume = 64;
  StartReplay(*state, 0);
  EXPECT_EQ(state->TickLength, 0u);
  ReplayTick(*state);
  // With speed 0 the starting value speed - 1 wraps to 255 in a byte. It is still there after
  // ReplayTick, which shows that the tick returned without reading a row.
  EXPECT_EQ(state->Tick, 255);
}

}  // namespace
}  // namespace swirl::test
