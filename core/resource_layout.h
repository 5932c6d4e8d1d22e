#pragma once
// Where each resource lies in the resource block, and what kind it is.
//
// The offsets are constants of the program, not fields of the file: the block
// is read from the tail of "omena.dat" and entry n starts at kResourceLayout[n].offset.
// The room an entry has (its slot) runs to the next entry's offset, or to the
// end of the block for the last one.
#include <array>
#include <cstdint>

namespace swirl {

inline constexpr uint32_t kResourceBlockSize = 1939887;
inline constexpr int kResourceCount = 50;

enum class ResourceKind : uint8_t {
  kGridAnimation,   // a GridAnimation record
  kHalfPicture,     // picture stream of 16,000 bytes: 160x100 intensity
  kColourPicture,   // picture stream of 18,000 bytes: 160x100 luminance + two Grid40
  kFullPicture,     // picture stream of 64,000 bytes: one 320x200 Plane
  kIndexedImage,    // 10-byte header, 768-byte palette, 64,000 pixel indices
  kColourMap,       // 10-byte header, 768-byte palette, 32,768-byte lookup table
  kUnused,          // carried in the block, read by no scene
};

struct ResourceEntry {
  uint32_t offset;
  ResourceKind kind;
};

inline constexpr std::array<ResourceEntry, kResourceCount> kResourceLayout = {{
    {0, ResourceKind::kGridAnimation},  // 0
    {379061, ResourceKind::kColourMap},  // 1
    {412607, ResourceKind::kHalfPicture},  // 2
    {417222, ResourceKind::kHalfPicture},  // 3
    {420165, ResourceKind::kHalfPicture},  // 4
    {427817, ResourceKind::kHalfPicture},  // 5
    {431087, ResourceKind::kHalfPicture},  // 6
    {436362, ResourceKind::kHalfPicture},  // 7
    {440028, ResourceKind::kHalfPicture},  // 8
    {445278, ResourceKind::kHalfPicture},  // 9
    {451308, ResourceKind::kHalfPicture},  // 10
    {456349, ResourceKind::kGridAnimation},  // 11
    {650910, ResourceKind::kColourMap},  // 12
    {684456, ResourceKind::kHalfPicture},  // 13
    {687933, ResourceKind::kHalfPicture},  // 14
    {691159, ResourceKind::kHalfPicture},  // 15
    {695321, ResourceKind::kColourPicture},  // 16
    {705741, ResourceKind::kHalfPicture},  // 17
    {707414, ResourceKind::kColourPicture},  // 18
    {714618, ResourceKind::kColourPicture},  // 19
    {724674, ResourceKind::kColourMap},  // 20
    {758220, ResourceKind::kFullPicture},  // 21
    {767752, ResourceKind::kFullPicture},  // 22
    {776184, ResourceKind::kFullPicture},  // 23
    {782034, ResourceKind::kColourPicture},  // 24
    {791526, ResourceKind::kFullPicture},  // 25
    {799023, ResourceKind::kFullPicture},  // 26
    {811269, ResourceKind::kColourPicture},  // 27
    {822538, ResourceKind::kGridAnimation},  // 28
    {913686, ResourceKind::kGridAnimation},  // 29
    {1056493, ResourceKind::kColourMap},  // 30
    {1090039, ResourceKind::kHalfPicture},  // 31
    {1094128, ResourceKind::kHalfPicture},  // 32
    {1099074, ResourceKind::kHalfPicture},  // 33
    {1104474, ResourceKind::kHalfPicture},  // 34
    {1107230, ResourceKind::kColourPicture},  // 35
    {1117022, ResourceKind::kHalfPicture},  // 36
    {1123210, ResourceKind::kHalfPicture},  // 37
    {1131281, ResourceKind::kHalfPicture},  // 38
    {1137789, ResourceKind::kHalfPicture},  // 39
    {1145354, ResourceKind::kHalfPicture},  // 40
    {1151690, ResourceKind::kHalfPicture},  // 41
    {1158976, ResourceKind::kGridAnimation},  // 42
    {1280925, ResourceKind::kGridAnimation},  // 43
    {1534019, ResourceKind::kGridAnimation},  // 44
    {1686231, ResourceKind::kGridAnimation},  // 45
    {1800539, ResourceKind::kIndexedImage},  // 46
    {1865317, ResourceKind::kIndexedImage},  // 47
    {1930095, ResourceKind::kColourPicture},  // 48
    {0, ResourceKind::kUnused},  // 49
}};

// The entries by their part in the production. The scenes, the script and
// the content tools name entries only through these.
namespace entry {
inline constexpr int kOpeningGrid = 0;        // grid: the light the show opens in (runs 1-4)
inline constexpr int kDawnColourMap = 1;
inline constexpr int kObjectFirstFrame = 2;   // half pictures 2..10: the turning object's loop
inline constexpr int kObjectFrames = 9;
inline constexpr int kObjectEmblem = 3;       // a frame of the loop, also the wobbled emblem
inline constexpr int kObjectPair = 4;         // 4 and 5: the double image of runs 2 and 4
inline constexpr int kObjectReturn = 8;       // 8, 9 and 10: the object inside the light of runs 24-27
inline constexpr int kTunnelGrid = 11;
inline constexpr int kCoolColourMap = 12;
inline constexpr int kObjectCue = 5;          // the emblems of runs 5-8 through the wobble
inline constexpr int kMoonEmblem = 13;
inline constexpr int kStarEmblem = 14;
inline constexpr int kSunEmblem = 15;
inline constexpr int kLightColour = 16;       // colour pictures under the five words
inline constexpr int kTitle = 17;
inline constexpr int kMotionColour = 18;
inline constexpr int kDepthColour = 19;
inline constexpr int kWarmColourMap = 20;
inline constexpr int kLightWord = 21;         // full pictures: the five words
inline constexpr int kMotionWord = 22;
inline constexpr int kDepthWord = 23;
inline constexpr int kGridColour = 24;        // also the light of the climax
inline constexpr int kGridWord = 25;
inline constexpr int kGlowWord = 26;
inline constexpr int kGlowColour = 27;        // also the light over the long glide
inline constexpr int kCheckerGrid = 28;
inline constexpr int kRingsGrid = 29;
inline constexpr int kEvenColourMap = 30;
inline constexpr int kSpiralEmblem = 31;
inline constexpr int kRosetteEmblem = 32;
inline constexpr int kOrbitsEmblem = 33;
inline constexpr int kPrismEmblem = 34;
inline constexpr int kSpareColour = 35;       // read by no scene
inline constexpr int kOverlayFirstFrame = 36;  // half pictures 36..41: the overlay's loop
inline constexpr int kOverlayFrames = 6;
inline constexpr int kMetaballsGrid = 42;
inline constexpr int kFlowGrid = 43;
inline constexpr int kLatticeGrid = 44;
inline constexpr int kVortexGrid = 45;
inline constexpr int kFirstStill = 46;        // 256-colour images
inline constexpr int kSecondStill = 47;
inline constexpr int kEndScreen = 48;
inline constexpr int kShared = 49;            // shares entry 0's bytes
}  // namespace entry

// The bytes from entry n's start to the next entry (or to the end of the block).
// Entry 49 starts at offset 0 and shares its bytes with entry 0.
constexpr uint32_t ResourceSlotSize(int n) {
  if (n == kResourceCount - 1) n = 0;  // entry 49 starts where entry 0 starts
  uint32_t end = (n + 1 < kResourceCount - 1) ? kResourceLayout[n + 1].offset : kResourceBlockSize;
  return end - kResourceLayout[n].offset;
}

static_assert(ResourceSlotSize(0) == 379061);
static_assert(ResourceSlotSize(3) == 2943);
static_assert(ResourceSlotSize(48) == 9792);
static_assert(ResourceSlotSize(49) == 379061);

}  // namespace swirl
