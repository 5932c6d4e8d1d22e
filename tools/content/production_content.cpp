#include "tools/content/production_content.h"

#include <algorithm>

#include "tools/content/colour_maps.h"
#include "tools/content/colour_pictures.h"
#include "tools/content/emblems.h"
#include "tools/content/grid_animations.h"
#include "tools/content/indexed_images.h"
#include "tools/content/line_art.h"
#include "tools/content/overlay_sun.h"
#include "tools/content/turning_gem.h"

namespace swirl::content {
namespace {

void Fill(EntryContent& e, int n) {
  using namespace entry;
  if (n >= kObjectFirstFrame && n < kObjectFirstFrame + kObjectFrames) {
    // The frame that is also the emblem of runs 16-18 and 28 is drawn for
    // addition over their bright grounds, and so is the last of the three
    // that run 26 strobes, so that the strobe shows over a ground the bright
    // frames burn out: in the loop they are two dim beats of nine, a flash
    // of the turning stone.
    const bool pair = n == kObjectPair || n == kObjectPair + 1;
    const bool dim = n == kObjectEmblem || n == kObjectReturn + 2;
    e.pixels = MakeGemFrame(n - kObjectFirstFrame,
                            pair ? GemStyle::kPair : dim ? GemStyle::kEmblem : GemStyle::kLoop);
    if (pair) {
      // The pair alternates every tick as a double image: both keep only
      // what lies inside both outlines, so the outline does not flicker.
      const int other = n == kObjectPair ? kObjectPair + 1 : kObjectPair;
      const std::vector<uint8_t> partner = MakeGemFrame(other - kObjectFirstFrame, GemStyle::kPair);
      for (size_t i = 0; i < e.pixels.size(); ++i) {
        if (partner[i] <= 1) e.pixels[i] = std::min(e.pixels[i], partner[i]);  // outside the other outline
      }
    }
    e.name = "gem, frame " + std::to_string(n - kObjectFirstFrame + 1) + " of " + std::to_string(kObjectFrames);
    return;
  }
  if (n >= kOverlayFirstFrame && n < kOverlayFirstFrame + kOverlayFrames) {
    e.pixels = MakeOverlayFrame(n - kOverlayFirstFrame);
    e.name = "overlay: turning sun, frame " + std::to_string(n - kOverlayFirstFrame + 1) + " of " +
             std::to_string(kOverlayFrames);
    return;
  }
  switch (n) {
    case kMoonEmblem: case kStarEmblem: case kSunEmblem: case kSpiralEmblem: case kRosetteEmblem:
    case kOrbitsEmblem: case kPrismEmblem:
      e.pixels = MakeEmblem(n);
      e.name = EmblemName(n);
      return;
    case kLightColour: case kMotionColour: case kDepthColour: case kGridColour: case kGlowColour:
    case kSpareColour: case kEndScreen:
      e.pixels = MakeColourPicture(n);
      e.name = ColourPictureName(n);
      return;
    case kLightWord: case kMotionWord: case kDepthWord: case kGridWord: case kGlowWord:
      e.pixels = MakeLineArt(n);
      e.name = LineArtName(n);
      return;
    case kDawnColourMap: case kCoolColourMap: case kWarmColourMap: case kEvenColourMap:
      e.image = MakeColourMap(n);
      e.name = ColourMapName(n);
      return;
    case kFirstStill:
      e.image = MakeLandscapeImage();
      e.name = "256 colours: fractal landscape";
      return;
    case kSecondStill:
      e.image = MakeCourtyardImage();
      e.name = "256 colours: courtyard at noon";
      return;
    case kTitle:
      e.pixels = MakeTitle();
      e.name = "title";
      return;
    case kShared:
      e.name = "shares entry 0";
      return;
    default:
      e.grid = MakeGridAnimation(n);
      e.name = GridAnimationName(n);
      return;
  }
}

}  // namespace

std::vector<EntryContent> MakeProductionContent() {
  std::vector<EntryContent> entries(kResourceCount);
  for (int n = 0; n < kResourceCount; ++n) {
    entries[n].kind = kResourceLayout[n].kind;
    Fill(entries[n], n);
  }
  return entries;
}

}  // namespace swirl::content
