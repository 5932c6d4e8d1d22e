#include "host/dev_mode.h"

#include <gtest/gtest.h>

namespace swirl {
namespace {

TEST(DevMode, SeekKeysTakeTheShowToRunStartsAndTenSecondsAway) {
  struct Case {
    SeekKey key;
    uint32_t from, to;
  } cases[] = {
      {SeekKey::kNextRun, 0, 913},            // run 1 to run 2
      {SeekKey::kNextRun, 14250, 14250},      // the last run has no next
      {SeekKey::kPreviousRun, 1500, 1297},    // well into run 3: its start
      {SeekKey::kPreviousRun, 1300, 913},     // just after run 3's start: run 2
      {SeekKey::kPreviousRun, 10, 0},         // the first run has no previous
      {SeekKey::kForward, 1000, 1500},
      {SeekKey::kForward, 14000, kTimelineLength - 1},
      {SeekKey::kBack, 1000, 500},
      {SeekKey::kBack, 200, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SeekTarget(c.key, c.from), c.to) << c.from;
}

}  // namespace
}  // namespace swirl
