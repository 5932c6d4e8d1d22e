// Grid animations fitted to a budget, played back through the production's
// StepGridAnimation: exact where the per-step range and the budget allow,
// within the stated bound elsewhere.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/grid_animation.h"
#include "tools/resource_encoders/grid_animation_encoder.h"

namespace swirl {
namespace {

// A moving plasma with values 0..top in the luminance and around 8 in the
// colour grids; `speed` sets how far it moves per keyframe.
std::vector<GridSetBytes> Plasma(int frames, int top, double speed) {
  std::vector<GridSetBytes> out(frames);
  for (int f = 0; f < frames; ++f) {
    const double t = f * speed;
    for (int i = 0; i < 4000; ++i) {
      const int x = i % 80, y = i / 80;
      const double v = 0.5 + 0.25 * (std::sin(x * 0.13 + t) + std::sin(y * 0.21 - t * 0.7));
      out[f][i] = static_cast<uint8_t>(std::lround(v * top));
    }
    for (int i = 0; i < 1000; ++i) {
      out[f][4000 + i] = static_cast<uint8_t>(std::lround(8 + 3 * std::sin(i * 0.05 + t)));
      out[f][5000 + i] = static_cast<uint8_t>(std::lround(8 - 3 * std::sin(i * 0.07 - t)));
    }
  }
  return out;
}

// Plays the record through StepGridAnimation and gives the GridSet after
// every step, then after the restart that follows the last one.
std::vector<GridSetBytes> Play(const std::vector<uint8_t>& record) {
  std::vector<GridSetBytes> out;
  GridAnimationState state;
  uint32_t counter = 23451;  // as the script starts an animation
  const uint32_t steps = record[0] | record[1] << 8 | record[2] << 16 | static_cast<uint32_t>(record[3]) << 24;
  for (uint32_t s = 0; s <= steps; ++s) {
    if (s > 0) counter = s;
    const GridStepResult r = StepGridAnimation(state, counter, record.data(), record.size());
    EXPECT_EQ(r.error, DecodeError::kNone) << "step " << s;
    out.push_back(state.GridSet);
  }
  return out;
}

// The stated bound, byte by byte: where the change a step needed lay within
// -15..+16 the played byte is within the step's tolerance of its keyframe;
// elsewhere the step moved the byte as far as it can towards it.
void ExpectWithinBound(const FittedGridAnimation& fitted) {
  GridSetBytes before{};
  int errors = 0;
  for (size_t s = 0; s < fitted.played.size(); ++s) {
    for (size_t i = 0; i < kGridSetBytes && errors < 5; ++i) {
      const int needed = static_cast<int8_t>(static_cast<uint8_t>(fitted.targets[s][i] - before[i]));
      const int made = static_cast<int8_t>(static_cast<uint8_t>(fitted.played[s][i] - before[i]));
      const int left = static_cast<int8_t>(static_cast<uint8_t>(fitted.targets[s][i] - fitted.played[s][i]));
      if (needed >= kMaxStepFall && needed <= kMaxStepRise) {
        if (std::abs(left) > fitted.step_tolerance[s]) ++errors;
        EXPECT_LE(std::abs(left), fitted.step_tolerance[s]) << "step " << s << " byte " << i;
      } else {
        if (made != (needed > 0 ? kMaxStepRise : kMaxStepFall)) ++errors;
        EXPECT_EQ(made, needed > 0 ? kMaxStepRise : kMaxStepFall) << "step " << s << " byte " << i;
      }
      EXPECT_LE(fitted.played[s][i], 63);
    }
    before = fitted.played[s];
  }
}

TEST(GridAnimationEncoder, ExactWhereTheBudgetAllows) {
  const std::vector<GridSetBytes> keyframes = Plasma(24, 16, 0.2);
  const std::optional<FittedGridAnimation> fitted = FitGridAnimation(keyframes, {1000000, 4261});
  ASSERT_TRUE(fitted.has_value());
  EXPECT_EQ(fitted->tolerance, 0);
  EXPECT_EQ(fitted->keyframe_stride, 1u);
  EXPECT_EQ(fitted->lagging_bytes, 0u);
  const std::vector<GridSetBytes> played = Play(fitted->record);
  for (size_t s = 0; s < keyframes.size(); ++s) EXPECT_EQ(played[s], keyframes[s]) << "step " << s;
  EXPECT_EQ(played.back(), keyframes.front()) << "after the last step it starts over";
  EXPECT_EQ(EncodeGridAnimation(keyframes), fitted->record);
}

TEST(GridAnimationEncoder, LargeChangesAreSpreadOverTheFollowingSteps) {
  // Values from 0 to 60 and back in one keyframe: far more than one step carries.
  std::vector<GridSetBytes> keyframes(8);
  for (size_t f = 0; f < keyframes.size(); ++f) {
    for (size_t i = 0; i < kGridSetBytes; ++i) keyframes[f][i] = static_cast<uint8_t>(f < 4 ? (i % 61) : (60 - i % 61));
  }
  const std::optional<FittedGridAnimation> fitted = FitGridAnimation(keyframes, {1000000, 100});
  ASSERT_TRUE(fitted.has_value());
  EXPECT_EQ(fitted->tolerance, 0);
  EXPECT_GT(fitted->lagging_bytes, 0u);
  ExpectWithinBound(*fitted);
  // Held for four keyframes, the first target is reached: 60 takes four steps of 16.
  EXPECT_EQ(fitted->played[3], keyframes[3]);
  EXPECT_EQ(Play(fitted->record)[3], keyframes[3]);
}

TEST(GridAnimationEncoder, RateControlMeetsTheBudget) {
  const std::vector<GridSetBytes> keyframes = Plasma(60, 16, 0.15);
  const size_t exact = EncodeGridAnimation(keyframes)->size();
  struct Budget {
    const char* name;
    size_t bytes;
    uint32_t max_steps;
  };
  const Budget budgets[] = {
      {"a little short", exact * 9 / 10, 4261},
      {"half", exact / 2, 4261},
      {"a tenth", exact / 10, 4261},
      {"room for two steps only", 4 + 8 + 2 * 1200, 4261},
      {"fewer steps allowed than keyframes", exact, 20},
  };
  for (const Budget& b : budgets) {
    SCOPED_TRACE(b.name);
    const std::optional<FittedGridAnimation> fitted = FitGridAnimation(keyframes, {b.bytes, b.max_steps});
    ASSERT_TRUE(fitted.has_value());
    EXPECT_LE(fitted->record.size(), b.bytes);
    EXPECT_LE(fitted->played.size(), b.max_steps);
    EXPECT_LE(fitted->tolerance, kMaxTolerance);
    EXPECT_EQ(CheckGridAnimation(fitted->record.data(), fitted->record.size()).error, DecodeError::kNone);
    ExpectWithinBound(*fitted);
    const std::vector<GridSetBytes> played = Play(fitted->record);
    for (size_t s = 0; s < fitted->played.size(); ++s) ASSERT_EQ(played[s], fitted->played[s]) << "step " << s;
  }
  const std::optional<FittedGridAnimation> short_budget = FitGridAnimation(keyframes, {exact * 9 / 10, 4261});
  EXPECT_EQ(short_budget->keyframe_stride, 1u) << "a small cut is met by dropping changes, not steps";
  EXPECT_GE(short_budget->tolerance, 1);
  const std::optional<FittedGridAnimation> tiny = FitGridAnimation(keyframes, {4 + 8 + 2 * 1200, 4261});
  EXPECT_GT(tiny->keyframe_stride, 1u);
  EXPECT_EQ(FitGridAnimation(keyframes, {exact, 20})->keyframe_stride, 4u);
}

TEST(GridAnimationEncoder, HeldKeyframesShareOneStream) {
  // Forty steps of no change after the first cost one offset each.
  std::vector<GridSetBytes> keyframes(41, Plasma(1, 16, 0)[0]);
  const std::vector<uint8_t> record = *EncodeGridAnimation(keyframes);
  const size_t first = EncodeGridDelta(GridSetBytes{}, keyframes[0])->size();
  EXPECT_EQ(record.size(), 4 + 4 * 41 + first + 188);  // 187 codes of 32 unchanged bytes and one of 16
  EXPECT_EQ(Play(record)[40], keyframes[0]);
}

TEST(GridAnimationEncoder, NothingFitsWithoutRoomForOneStep) {
  const std::vector<GridSetBytes> keyframes = Plasma(4, 16, 0.2);
  EXPECT_FALSE(FitGridAnimation(keyframes, {100, 4261}).has_value());
  EXPECT_FALSE(FitGridAnimation({}, {100000, 4261}).has_value());
  EXPECT_FALSE(FitGridAnimation(keyframes, {100000, 0}).has_value());
}

}  // namespace
}  // namespace swirl
