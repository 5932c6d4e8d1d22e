#include "warp/mesh_interpolation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace swirl {
namespace {

struct Expanded {
  std::vector<uint8_t> block = std::vector<uint8_t>(kCoordMapsBytes);
  CoordMaps maps = CoordMapsInBlock(block.data());
  std::unique_ptr<MeshRows> rows = std::make_unique<MeshRows>();

  int32_t U(int x, int y) const { return maps.u[y * kScreenWidth + x]; }
  int32_t V(int x, int y) const { return maps.v[y * kScreenWidth + x]; }
};

template <class U, class V>
std::unique_ptr<WarpMesh> MeshOf(U u, V v) {
  auto mesh = std::make_unique<WarpMesh>();
  for (int j = 0; j < kMeshRows; ++j) {
    for (int i = 0; i < kMeshColumns; ++i) {
      mesh->u[WarpMesh::Index(i, j)] = u(i, j);
      mesh->v[WarpMesh::Index(i, j)] = v(i, j);
    }
  }
  return mesh;
}

TEST(ExpandMesh, IdentityMeshGivesIdentityMaps) {
  auto mesh = MeshOf([](int i, int) { return 2048 * i; }, [](int, int j) { return 2048 * j; });
  Expanded e;
  ExpandMesh(*mesh, e.maps, *e.rows);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      ASSERT_EQ(e.U(x, y), 256 * x) << x << "," << y;
      ASSERT_EQ(e.V(x, y), 256 * y) << x << "," << y;
    }
  }
}

TEST(ExpandMesh, ConstantMeshGivesConstantMaps) {
  auto mesh = MeshOf([](int, int) { return -12345; }, [](int, int) { return 987654; });
  Expanded e;
  ExpandMesh(*mesh, e.maps, *e.rows);
  for (int p = 0; p < kScreenPixels; ++p) {
    ASSERT_EQ(e.maps.u[p], -12345) << p;
    ASSERT_EQ(e.maps.v[p], 987654) << p;
  }
}

// One group of eight from a to b, along a mesh row (the values in a map row)
// and down a mesh column (the values in a map column).
TEST(ExpandMesh, GroupsFloorTheirStepAndWrapTheDifferenceAt16Bits) {
  struct Case {
    int32_t a, b;
    std::array<int32_t, 8> expected;
  };
  const Case cases[] = {
      {3, 10, {3, 3, 4, 5, 6, 7, 8, 9}},
      {10, 3, {10, 9, 8, 7, 6, 5, 4, 3}},  // toward minus infinity, not zero
      // 40,000 reads as -25,536 and -40,000 as 25,536.
      {0, 40000, {0, -3192, -6384, -9576, -12768, -15960, -19152, -22344}},
      {40000, 0, {40000, 43192, 46384, 49576, 52768, 55960, 59152, 62344}},
      {-5, -5, {-5, -5, -5, -5, -5, -5, -5, -5}},
      // The 32-bit sum wraps as a register does.
      {2147483600, -2147483600, {2147483600, 2147483612, 2147483624, 2147483636,
                                 -2147483648, -2147483636, -2147483624, -2147483612}},
  };
  for (const Case& c : cases) {
    const int32_t a = c.a, b = c.b;
    // Along a row: mesh column 0 is a, column 1 is b, on every mesh row.
    auto along = MeshOf([=](int i, int) { return i == 0 ? a : b; }, [](int, int) { return 0; });
    // Down a column: mesh row 0 is a, row 1 is b, in every mesh column.
    auto down = MeshOf([](int, int) { return 0; }, [=](int, int j) { return j == 0 ? a : b; });
    Expanded e_along, e_down;
    ExpandMesh(*along, e_along.maps, *e_along.rows);
    ExpandMesh(*down, e_down.maps, *e_down.rows);
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(e_along.U(k, 0), c.expected[k]) << c.a << " to " << c.b << ", k = " << k;
      EXPECT_EQ(e_down.V(0, k), c.expected[k]) << c.a << " to " << c.b << ", k = " << k;
    }
    EXPECT_EQ(e_along.U(8, 0), c.b);
    EXPECT_EQ(e_down.V(0, 8), c.b);
  }
}

// A 16.16 accumulator, stepped seven times per group, as the reference for
// a random mesh whose neighbours often differ by more than 16 bits.
int32_t Accumulate(int32_t a, int32_t b, int k) {
  const int64_t step = static_cast<int64_t>(static_cast<int16_t>(static_cast<uint16_t>(
                           static_cast<uint32_t>(b) - static_cast<uint32_t>(a)))) *
                       8192;
  int64_t acc = static_cast<int64_t>(a) * 65536;
  for (int n = 0; n < k; ++n) acc += step;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(acc >> 16)));
}

TEST(ExpandMesh, RandomMeshMatchesTwoAccumulatorPasses) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> value(-100000, 200000);
  auto mesh = std::make_unique<WarpMesh>();
  for (int n = 0; n < kMeshPoints; ++n) {
    mesh->u[n] = value(random);
    mesh->v[n] = value(random);
  }
  Expanded e;
  ExpandMesh(*mesh, e.maps, *e.rows);
  for (int channel = 0; channel < 2; ++channel) {
    const int32_t* m = channel == 0 ? mesh->u : mesh->v;
    const int32_t* map = channel == 0 ? e.maps.u : e.maps.v;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const int i = x / 8, j = y / 8;
        const auto across = [&](int row) {
          return Accumulate(m[WarpMesh::Index(i, row)], m[WarpMesh::Index(i + 1, row)], x % 8);
        };
        ASSERT_EQ(map[y * kScreenWidth + x], Accumulate(across(j), across(j + 1), y % 8))
            << "channel " << channel << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace swirl
