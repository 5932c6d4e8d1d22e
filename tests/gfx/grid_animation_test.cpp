/*
 * Builds small grid animation records by hand and checks what the decoder, the stepper and the
 * checker make of them. A record is a step count, a table of byte offsets and one delta stream per
 * step, and a complete stream expands to 6,000 bytes. Bare streams go through DecodeGridDelta
 * first, then whole records through StepGridAnimation. The stepper changes both the state and the
 * caller's counter, so successive calls depend on what the previous one left.
 */
#include "gfx/grid_animation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace swirl {
namespace {

// Writes v lowest byte first over four bytes that must already exist; the vector is not grown
// here.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A record whose steps are the given streams, in order.
std::vector<uint8_t> MakeRecord(const std::vector<std::vector<uint8_t>>& streams) {
  std::vector<uint8_t> record(4 + 4 * streams.size());
  PutU32(record, 0, static_cast<uint32_t>(streams.size()));
  for (size_t s = 0; s < streams.size(); ++s) {
    // The offset counts from the start of the record and is taken before the stream is appended.
    // With two streams, the first of 188 bytes, the table holds 12 and 200.
    PutU32(record, 4 + 4 * s, static_cast<uint32_t>(record.size()));
    record.insert(record.end(), streams[s].begin(), streams[s].end());
  }
  return record;
}

// A stream whose first byte is `first` (one code byte) and the rest zeros.
std::vector<uint8_t> StreamStartingWith(uint8_t code, uint32_t length) {
  std::vector<uint8_t> stream = {code};
  // length must be what code really expands to, and at most 6,000, since the subtraction is
  // unsigned. A length of 32 leaves 5,968: 186 bytes of 0xDF and a final 0xCF for the last 16.
  uint32_t left = 6000 - length;
  while (left >= 32) {
    stream.push_back(0xDF);
    left -= 32;
  }
  if (left > 0) stream.push_back(static_cast<uint8_t>(0xC0 | (left - 1)));
  return stream;
}

std::vector<uint8_t> ZeroStream() {
  std::vector<uint8_t> stream(187, 0xDF);
  stream.push_back(0xCF);
  return stream;
}

TEST(DecodeGridDelta, CodeBytes) {
  struct Case {
    uint8_t code;
    uint32_t length;
    uint8_t value;
  };
  // Codes from 0xC0 up hold the value in bit 5 and the length less one in the low five bits. Below
  // that, the low two bits are the length less one and bits 2 to 5 the value, with 240 added when
  // the top bits are 01: 0x24 is one 9, 0x7F is four times 255.
  const Case cases[] = {
      {0xDF, 32, 0}, {0xFF, 32, 1}, {0x03, 4, 0},   {0x3F, 4, 15}, {0xBF, 4, 15},
      {0x40, 1, 240}, {0x7F, 4, 255}, {0x80, 1, 0}, {0xE0, 1, 1},  {0x24, 1, 9},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> stream = StreamStartingWith(c.code, c.length);
    std::vector<uint8_t> out(6000, 0xAA);
    const GridDeltaResult r = DecodeGridDelta(stream.data(), stream.size(), out.data());
    EXPECT_EQ(r.error, DecodeError::kNone) << int(c.code);
    EXPECT_EQ(r.bytes_written, 6000u);
    EXPECT_EQ(r.stream_used, stream.size());
    for (uint32_t i = 0; i < c.length; ++i) ASSERT_EQ(out[i], c.value) << int(c.code) << " at " << i;
    EXPECT_EQ(out[c.length], 0) << int(c.code);
  }
}

TEST(DecodeGridDelta, RunsCrossGridBordersAndStopAtTheEnd) {
  // 125 long runs of value 1 cover exactly 4,000 bytes, then the colour grids.
  std::vector<uint8_t> stream(125, 0xFF);
  stream.push_back(0x7F);  // four bytes of 255 at 4,000..4,003
  for (int i = 0; i < 62; ++i) stream.push_back(0xDF);  // 1,984 zeros
  stream.push_back(0xCB);                               // 12 zeros: 6,000 reached
  stream.push_back(0xFF);                               // never read
  std::vector<uint8_t> out(6000);
  const GridDeltaResult r = DecodeGridDelta(stream.data(), stream.size(), out.data());
  EXPECT_EQ(r.error, DecodeError::kNone);
  EXPECT_EQ(r.stream_used, stream.size() - 1);
  EXPECT_EQ(out[3999], 1);
  EXPECT_EQ(out[4000], 255);
  EXPECT_EQ(out[4003], 255);
  EXPECT_EQ(out[4004], 0);
  EXPECT_EQ(out[5999], 0);
}

TEST(DecodeGridDelta, DamagedStreamsStayInsideTheirBuffers) {
  struct Case {
    const char* name;
    std::vector<uint8_t> stream;
    DecodeError error;
    size_t written;
  };
  // The first 187 runs fill 5,984 bytes, so the last one is cut to 16 and the count still ends at
  // 6,000.
  std::vector<uint8_t> past_end(187, 0xDF);
  past_end.push_back(0xDF);  // 32 more where only 16 are left
  std::vector<uint8_t> short_stream(10, 0xDF);
  const Case cases[] = {
      {"empty", {}, DecodeError::kSourceTruncated, 0},
      {"ends early", short_stream, DecodeError::kSourceTruncated, 320},
      {"last run passes 6,000", past_end, DecodeError::kRunPastEnd, 6000},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(6001, 0xAA);
    const GridDeltaResult r = DecodeGridDelta(c.stream.data(), c.stream.size(), out.data());
    EXPECT_EQ(r.error, c.error) << c.name;
    EXPECT_EQ(r.bytes_written, c.written) << c.name;
    EXPECT_EQ(out[6000], 0xAA) << c.name << ": wrote past the grid set";
  }
}

class StepGridAnimationTest : public ::testing::Test {
 protected:
  GridAnimationState state_;
  uint32_t step_counter_ = 0;
};

TEST_F(StepGridAnimationTest, StartsWithNoStepApplied) {
  EXPECT_EQ(state_.LastAppliedStep, 78353u);
  for (uint8_t b : state_.GridSet) ASSERT_EQ(b, 0);
}

TEST_F(StepGridAnimationTest, ZeroDeltaLeavesTheGridSetUnchanged) {
  const auto record = MakeRecord({ZeroStream()});
  state_.GridSet.fill(7);
  // Step 0 would be skipped if it were already recorded as applied. The counter lies inside the
  // one-step record, so this is no restart and the 7s are not cleared first.
  state_.LastAppliedStep = 5;
  EXPECT_EQ(StepGridAnimation(state_, step_counter_, record.data(), record.size()).error,
            DecodeError::kNone);
  EXPECT_EQ(state_.LastAppliedStep, 0u);
  for (uint8_t b : state_.GridSet) ASSERT_EQ(b, 7);
}

TEST_F(StepGridAnimationTest, DeltaIsSubtractedModulo256) {
  // 0x40: one byte of 240 (-16) gives 16; 0x3C: one byte of 15 gives 241.
  std::vector<uint8_t> stream = {0x40, 0x3C};
  // Only the filler is wanted: a length of 2 makes it cover 5,998 bytes, and the code byte in
  // front is dropped.
  const auto rest = StreamStartingWith(0x00, 2);
  stream.insert(stream.end(), rest.begin() + 1, rest.end());
  const auto record = MakeRecord({stream});
  step_counter_ = 21450;  // forces a restart
  StepGridAnimation(state_, step_counter_, record.data(), record.size());
  EXPECT_EQ(step_counter_, 0u);
  EXPECT_EQ(state_.GridSet[0], 16);
  EXPECT_EQ(state_.GridSet[1], 241);
  EXPECT_EQ(state_.GridSet[2], 0);
}

TEST_F(StepGridAnimationTest, ThreeStepsLoop) {
  // Each step subtracts a 1 from one byte of its own: after step s the bytes
  // 0..s hold 255.
  std::vector<std::vector<uint8_t>> streams;
  for (int s = 0; s < 3; ++s) {
    std::vector<uint8_t> stream;
    // A long run cannot be empty, as 0xC0 already means one zero, so step 0 leaves it out.
    if (s > 0) stream.push_back(static_cast<uint8_t>(0xC0 | (s - 1)));  // s zeros
    stream.push_back(0xE0);                                            // one 1
    uint32_t left = 6000 - s - 1;
    while (left >= 32) {
      stream.push_back(0xDF);
      left -= 32;
    }
    if (left) stream.push_back(static_cast<uint8_t>(0xC0 | (left - 1)));
    streams.push_back(stream);
  }
  const auto record = MakeRecord(streams);
  state_.GridSet.fill(9);  // a restart clears this
  step_counter_ = 3;
  struct Expect {
    uint32_t counter_before, counter_after, last_applied;
    int bytes_at_255;
  };
  // The rows share one state and must run in this order. Applying step 0 twice would turn byte 0
  // from 255 into 254, and a restart without clearing would leave bytes 1 and 2 at 255.
  const Expect steps[] = {
      {3, 0, 0, 1},  // restart, step 0
      {0, 0, 0, 1},  // same value again: nothing applied
      {1, 1, 1, 2}, {2, 2, 2, 3},
      {3, 0, 0, 1},  // past the end: cleared, step 0 again
  };
  for (const Expect& e : steps) {
    step_counter_ = e.counter_before;
    StepGridAnimation(state_, step_counter_, record.data(), record.size());
    EXPECT_EQ(step_counter_, e.counter_after) << e.counter_before;
    EXPECT_EQ(state_.LastAppliedStep, e.last_applied) << e.counter_before;
    for (int i = 0; i < 6000; ++i) {
      ASSERT_EQ(state_.GridSet[i], i < e.bytes_at_255 ? 255 : 0) << e.counter_before << " at " << i;
    }
  }
}

TEST_F(StepGridAnimationTest, DamagedRecordsAreBounded) {
  const auto good = MakeRecord({ZeroStream(), StreamStartingWith(0xFF, 32)});
  struct Case {
    const char* name;
    std::vector<uint8_t> record;
    uint32_t counter;
    DecodeError error;
  };
  // 0x7FFFFFFF steps need 4 + 4 * n = 0x200000000 bytes, which is 0 in 32 bits, so the table check
  // has to hold for sums that do not fit there.
  auto with_steps = [&](uint32_t n) {
    auto r = good;
    PutU32(r, 0, n);
    return r;
  };
  auto with_offset = [&](uint32_t offset) {
    auto r = good;
    PutU32(r, 8, offset);
    return r;
  };
  auto truncated = good;
  truncated.resize(good.size() - 100);
  const Case cases[] = {
      {"too short for a count", {1, 0}, 0, DecodeError::kStepTableOutside},
      {"all bytes 0xFF", std::vector<uint8_t>(1000, 0xFF), 0, DecodeError::kStepTableOutside},
      {"no steps", with_steps(0), 0, DecodeError::kNoSteps},
      {"table larger than the record", with_steps(0x7FFFFFFF), 0, DecodeError::kStepTableOutside},
      {"offset past the end", with_offset(0xFFFFFFF0), 1, DecodeError::kStepOffsetOutside},
      {"offset at the very end", with_offset(static_cast<uint32_t>(good.size())), 1,
       DecodeError::kStepOffsetOutside},
      {"last stream cut short", truncated, 1, DecodeError::kSourceTruncated},
  };
  for (const Case& c : cases) {
    GridAnimationState state;
    uint32_t counter = c.counter;
    // Cases with counter 0 then match the last applied step, yet still expect an error: the count
    // and the table are checked before a repeated step is skipped.
    state.LastAppliedStep = 0;
    const GridStepResult r = StepGridAnimation(state, counter, c.record.data(), c.record.size());
    EXPECT_EQ(r.error, c.error) << c.name;
    EXPECT_EQ(CheckGridAnimation(c.record.data(), c.record.size()).error, c.error) << c.name;
  }
  EXPECT_EQ(CheckGridAnimation(good.data(), good.size()).error, DecodeError::kNone);

  // A damaged stream counts as no change where it did not reach.
  GridAnimationState state;
  state.GridSet.fill(5);
  state.LastAppliedStep = 0;
  uint32_t counter = 1;
  // Of the 288 bytes left, 88 belong to stream 1: one run of 32 ones and 87 runs of zeros reach
  // 2,816 bytes. Byte 0 loses 1, byte 5,999 is not reached, and the step still counts as applied.
  StepGridAnimation(state, counter, truncated.data(), truncated.size());
  EXPECT_EQ(state.GridSet[0], 4);
  EXPECT_EQ(state.GridSet[5999], 5);
  EXPECT_EQ(state.LastAppliedStep, 1u);
}

}  // namespace
}  // namespace swirl
