/*
 * Checks the warp mesh generators against fixed points and against their plain, point-by-point
 * forms. The fixed values pin down the rounding, the swirl amplitude and a few points of each
 * mesh. The fast and plain forms are then compared twice: as unrounded offsets, bit for bit over
 * many parameter sets, and as finished meshes for one set. The first comparison is the stricter,
 * since rounding can hide a small difference.
 */
#include "warp/mesh_generators.h"

#include "warp/mesh_fields.h"
#include "warp/mesh_rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

namespace swirl {
namespace {

// A mesh point, column i and row j, with its expected source position. One mesh step is 2048 units
// in the identity mesh.
struct Point {
  int i, j;
  int32_t u, v;
};

void ExpectPoints(const WarpMesh& mesh, std::initializer_list<Point> points) {
  for (const Point& p : points) {
    EXPECT_EQ(mesh.u[WarpMesh::Index(p.i, p.j)], p.u) << "u at " << p.i << "," << p.j;
    EXPECT_EQ(mesh.v[WarpMesh::Index(p.i, p.j)], p.v) << "v at " << p.i << "," << p.j;
  }
}

using Generator = void (*)(WarpParameters, WarpMesh&);

// Two forms of one generator that must agree. Sharing a signature lets one loop run both.
struct GeneratorPair {
  const char* name;
  Generator fast;
  Generator plain;
};

const GeneratorPair kGenerators[] = {
    {"FillSwirlZoomMesh", FillSwirlZoomMesh, FillSwirlZoomMeshPlain},
    {"FillSwirlMesh", FillSwirlMesh, FillSwirlMeshPlain},
    {"FillWobbleMesh", FillWobbleMesh, FillWobbleMeshPlain},
};

TEST(MeshRounding, NearestWithTiesToEvenAndADefinedOverflow) {
  struct Case {
    double x;
    int32_t expected;
  };
  // Ties go to the even neighbour, so 2.5 gives 2 and -3.5 gives -4. Values out of range on either
  // side, and NaN, all give INT32_MIN instead of undefined behaviour.
  const Case cases[] = {
      {0.5, 0},         {1.5, 2},         {2.5, 2},           {-0.5, 0},
      {-2.5, -2},       {-3.5, -4},       {2.4999999, 2},     {-46583.5, -46584},
      {2147483647.0, INT32_MAX},          {-2147483648.0, INT32_MIN},
      {3e9, INT32_MIN}, {-3e9, INT32_MIN}, {std::nan(""), INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundToInt32(c.x), c.expected) << c.x;
  }
  // The centre is added with 32-bit wrap-around.
  EXPECT_EQ(MeshValue(kMeshCentreU, 2147483647.0), INT32_MIN + kMeshCentreU - 1);
}

TEST(SwirlMesh, WithoutSwirlIsTheIdentityOrAHalfTurn) {
  struct Case {
    uint8_t turn;
    int32_t u0, du, v0, dv;  // u = u0 + du * i, v = v0 + dv * j
  };
  // A turn of 128 is half of the 256 steps. The mesh then runs backwards from 81920 = 40 * 2048
  // and 51200 = 25 * 2048, reaching 0 at the last column and row.
  const Case cases[] = {{0, 0, 2048, 0, 2048}, {128, 81920, -2048, 51200, -2048}};
  for (const Case& c : cases) {
    for (Generator fill : {FillSwirlMesh, FillSwirlMeshPlain}) {
      {
        WarpParameters params;
        // Phase 0 makes the swirl's amplitude 0, so SwirlStrength can keep its default.
        params.SwirlPhase = 0;
        params.SwirlTurn = c.turn;
        params.SwirlScale = 1.0;
        WarpMesh mesh;
        fill(params, mesh);
        for (int j = 0; j < kMeshRows; ++j) {
          for (int i = 0; i < kMeshColumns; ++i) {
            ASSERT_EQ(mesh.u[WarpMesh::Index(i, j)], c.u0 + c.du * i) << int{c.turn} << " " << i << "," << j;
            ASSERT_EQ(mesh.v[WarpMesh::Index(i, j)], c.v0 + c.dv * j) << int{c.turn} << " " << i << "," << j;
          }
        }
      }
    }
  }
}

TEST(SwirlMesh, Amplitude) {
  struct Case {
    int32_t strength;
    uint8_t phase;
    int32_t expected;
  };
  // The amplitude follows a sine with 256 steps to the circle. Strength 128 at phase 32 is 128 *
  // 0.7071 = 90.51, and the expected 91 tells rounding from truncation.
  const Case cases[] = {
      {20, 64, 20}, {20, 192, -20}, {20, 0, 0}, {20, 128, 0}, {128, 32, 91}, {30, 100, 19},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SwirlAmplitude(c.strength, c.phase), c.expected)
        << c.strength << " at phase " << int{c.phase};
  }
}

TEST(SwirlZoomMesh, LensPoints) {
  WarpParameters params;  // SwirlPhase 0, SwirlTurn 0, SwirlZoom 256.0
  WarpMesh fast, plain;
  FillSwirlZoomMesh(params, fast);
  FillSwirlZoomMeshPlain(params, plain);
  for (const WarpMesh* mesh : {&fast, &plain}) {
    // Column 20 is the middle of 0 to 40, so its u stays at 40960. Rows 0 to 25 have no middle
    // row, so row 12 is pulled off its centre line. The corner lies outside the picture, hence the
    // negative values.
    ExpectPoints(*mesh, {{20, 12, 40960, 25075}, {0, 0, -46584, -29115}});
  }
}

TEST(WobbleMesh, PointsAtPhaseZeroAndPhasesUntouched) {
  WarpParameters params;  // both phases 0, WobbleZoom 2.0
  for (Generator fill : {FillWobbleMesh, FillWobbleMeshPlain}) {
    WarpMesh mesh;
    fill(params, mesh);
    ExpectPoints(mesh, {{0, 0, 6181, 3863}, {20, 12, 40960, 24526}, {40, 25, 71963, 44977}});
  }
  // The generators take their parameters by value, so stepping the phases from frame to frame is
  // left to the caller.
  EXPECT_EQ(params.WobblePointPhase, 0);
  EXPECT_EQ(params.WobbleRowPhase, 0);
}

// Records the unrounded offsets of a field.
struct Offsets {
  double u[kMeshPoints];
  double v[kMeshPoints];
  // Lets Offsets stand in as the receiver a field calls for each point. Nothing clears the arrays
  // between runs, so a field has to deliver each index anew.
  void operator()(int index, double u_offset, double v_offset) {
    u[index] = u_offset;
    v[index] = v_offset;
  }
};

// Index of the first point whose offsets differ in any bit, or -1.
int FirstDifference(const Offsets& a, const Offsets& b) {
  for (int n = 0; n < kMeshPoints; ++n) {
    // Compares bytes rather than using ==, which would take 0.0 and -0.0 as equal and a NaN as
    // different from itself.
    if (std::memcmp(&a.u[n], &b.u[n], sizeof(double)) != 0 ||
        std::memcmp(&a.v[n], &b.v[n], sizeof(double)) != 0) {
      return n;
    }
  }
  return -1;
}

using Field = void (*)(const WarpParameters&, Offsets&);

struct FieldPair {
  const char* name;
  Field fast;
  Field plain;
};

// Lambdas without captures convert to plain function pointers, and each one fixes Offsets as the
// receiver its field writes to.
const FieldPair kFields[] = {
    {"swirl zoom", [](const WarpParameters& p, Offsets& o) { SwirlZoomField(p, o); },
     [](const WarpParameters& p, Offsets& o) { SwirlZoomFieldPlain(p, o); }},
    {"swirl", [](const WarpParameters& p, Offsets& o) { SwirlField(p, o); },
     [](const WarpParameters& p, Offsets& o) { SwirlFieldPlain(p, o); }},
    {"wobble", [](const WarpParameters& p, Offsets& o) { WobbleField(p, o); },
     [](const WarpParameters& p, Offsets& o) { WobbleFieldPlain(p, o); }},
};

// The table-driven fields must give the very doubles of the point-by-point
// ones, before rounding can hide a difference. Each phase parameter takes all
// 256 values, with the others drawn from the values the scenes use and from
// random ones.
TEST(MeshFields, TableFormsMatchThePlainFormsBitForBit) {
  // The fixed seed makes a failure come back with the same parameters on the next run.
  std::mt19937 random(20261220);
  const int32_t strengths[] = {128, 20, 30, 60, 59, 1, -7, 1000};
  const double zooms[] = {256.0, 190.0, 2.0, 3.0, 1.0, 1.2, 5.0, 2.5, 0.7999999999999999};
  std::uniform_real_distribution<double> any_zoom(0.01, 400.0);
  std::uniform_int_distribution<int> any_phase(0, 255);
  auto fast = std::make_unique<Offsets>();
  auto plain = std::make_unique<Offsets>();
  for (const FieldPair& f : kFields) {
    // Chooses the phase that runs through all 256 values: SwirlPhase and WobblePointPhase at 0,
    // SwirlTurn and WobbleRowPhase at 1. The other of each pair is random.
    for (int which = 0; which < 2; ++which) {
      for (int phase = 0; phase < 256; ++phase) {
        for (int draw = 0; draw < 2; ++draw) {
          WarpParameters params;
          const uint8_t first = static_cast<uint8_t>(phase);
          const uint8_t second = static_cast<uint8_t>(any_phase(random));
          params.SwirlPhase = which == 0 ? first : second;
          params.SwirlTurn = which == 0 ? second : first;
          params.WobblePointPhase = which == 0 ? first : second;
          params.WobbleRowPhase = which == 0 ? second : first;
          // There are 8 strengths and 9 zooms, with no common factor, so the first draw meets each
          // pairing within 72 phases. Phase 9 takes strength 20 and zoom 256.0 there.
          params.SwirlStrength = strengths[(phase + draw) % std::size(strengths)];
          // The first draw takes a listed zoom, the second a random one from 0.01 up to 400.
          const double zoom = draw == 0 ? zooms[phase % std::size(zooms)] : any_zoom(random);
          params.SwirlZoom = zoom;
          params.SwirlScale = zoom;
          params.WobbleZoom = zoom;
          f.fast(params, *fast);
          f.plain(params, *plain);
          const int diff = FirstDifference(*fast, *plain);
          // Stops at the first mismatch, as one wrong table entry could fail in a great many of
          // the sets that follow.
          ASSERT_EQ(diff, -1) << f.name << " differs at point " << diff << " with phases "
                              << int{first} << "/" << int{second} << ", strength "
                              << params.SwirlStrength << ", zoom " << zoom;
        }
      }
    }
  }
}

// The generators are the fields rounded; one spot check per pair that both
// bindings agree.
TEST(MeshGenerators, FastAndPlainGiveTheSameMesh) {
  WarpParameters params;
  params.SwirlPhase = 77;
  params.SwirlTurn = 201;
  params.SwirlStrength = 60;
  params.SwirlZoom = 190.0;
  params.SwirlScale = 0.7999999999999999;
  params.WobblePointPhase = 13;
  params.WobbleRowPhase = 250;
  params.WobbleZoom = 1.2;
  for (const GeneratorPair& g : kGenerators) {
    WarpMesh fast, plain;
    g.fast(params, fast);
    g.plain(params, plain);
    // One comparison covers the u and v of all points. On a failure only the generator's name is
    // known, and the field test above can name the point.
    EXPECT_EQ(std::memcmp(&fast, &plain, sizeof(WarpMesh)), 0) << g.name;
  }
}

}  // namespace
}  // namespace swirl
