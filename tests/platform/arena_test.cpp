#include "platform/arena.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace swirl {
namespace {

TEST(Arena, HandsOutConsecutiveAlignedZeroedBlocks) {
  Arena arena(1 << 20);
  uint8_t* a = arena.AllocateBlock(1000);
  uint8_t* b = arena.AllocateBlock(3);
  uint8_t* c = arena.AllocateBlock(64);
  ASSERT_TRUE(a && b && c);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  // Each block starts at the next 64-byte boundary after the previous one ends.
  EXPECT_EQ(b - a, 1024);
  EXPECT_EQ(c - b, 64);
  for (uintptr_t p : {reinterpret_cast<uintptr_t>(a), reinterpret_cast<uintptr_t>(b), reinterpret_cast<uintptr_t>(c)}) {
    EXPECT_EQ(p % Arena::kAlignment, 0u);
  }
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(a[i], 0);
  EXPECT_EQ(arena.blocks(), 3);
}

TEST(Arena, FailsWhenThePoolIsFullAndKeepsWorkingForSmallerRequests) {
  Arena arena(4096 + Arena::kAlignment);
  ASSERT_NE(arena.AllocateBlock(4000), nullptr);
  EXPECT_EQ(arena.AllocateBlock(4096), nullptr);
  EXPECT_NE(arena.AllocateBlock(16), nullptr);
  EXPECT_EQ(arena.AllocateBlock(SIZE_MAX), nullptr);
}

TEST(Arena, DefaultPoolHoldsEveryStartupBlock) {
  // The startup sizes, in their order: resource block, work block, maps,
  // spare warp block, blend table, module buffer.
  Arena arena;
  for (size_t size : {1939887u, 896000u, 512000u, 65536u, 262144u, 700000u}) {
    ASSERT_NE(arena.AllocateBlock(size), nullptr) << size;
  }
}

}  // namespace
}  // namespace swirl
