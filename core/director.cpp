// The handlers of the script, one per timer tick through the Timeline.
//
// Every handler call performs, in this order, the steps its row names:
// first entry, animation step, step advance, fade, installs, its other
// changes, and the cycle. The rows are data (kCues); the other changes,
// which differ from handler to handler, are small functions.
#include <cmath>

#include "core/demo.h"
#include "core/entry_use.h"
#include "core/layer_routines.h"
#include "core/scenes.h"
#include "core/timeline.h"

namespace swirl {

namespace {

// Marks a field of a row as "leave alone". It cannot be 0, because 0 is a real value: cues 16 to
// 19 set LayerFade to it.
constexpr int kKeep = -1;

// kOut and kIn move LayerFade by one level at each overflow of FadeFraction, so a fade can run
// slower than one level a call; kSet writes the level at once.
enum class Fade : uint8_t { kNone, kOut, kIn, kSet };
// kKeep leaves the installed routine in place, while kNone replaces it with NoLayerRoutine.
enum class Layer : uint8_t { kKeep, kNone, kAddPicture, kWarpAddPicture };

// What one cue does, as data for RunCue. The rows of kCues are filled by position, so a member
// added or moved here must be added or moved in each row too.
struct CueRow {
  // First entry (kKeep: no such action); has_first_entry says whether the
  // handler has a first-entry flag at all.
  bool has_first_entry;
  int fade_to;              // LayerFade = v
  // 64 bits wide, so that -1 can stand beside the full range of the 32-bit StepCounter.
  int64_t step_restart;     // StepCounter = v
  int colour_phase;         // ColourPhase = v
  // Asked for by cue 9 alone.
  bool cycle_reset;         // CycleCounter = 0
  // Animation entry and speed (entry kKeep: no animation step).
  int animation;
  // Read only along with an animation entry; rows without one carry 0.
  uint8_t speed;
  Fade fade;
  // For kOut and kIn the amount added to FadeFraction per call, out of 256; for kSet the new
  // LayerFade itself.
  uint8_t fade_value;
  DrawRoutine scene;
  Layer layer;
  uint32_t cycle;  // modulus; 0: no cycle
  // Called without a null test, so a row with no other changes names Nothing.
  void (*other)(Demo&);
};

// Wraps modulo 256, so a phase can run backwards: 0 with -1 gives 255, and 254 with 2 gives 0.
uint8_t Add8(uint8_t a, int b) { return static_cast<uint8_t>(a + b); }

// Adds `delta` to an 8-bit phase; gives the carry out of the 8-bit addition.
unsigned AddWithCarry(uint8_t& phase, uint8_t delta) {
  // Phase 254 with delta 3 sums to 257: the phase becomes 1 and the carry is 1.
  unsigned sum = unsigned{phase} + delta;
  phase = static_cast<uint8_t>(sum);
  return sum >> 8;
}

// ColourPhase changes only in its low byte, except where a handler sets it whole.
void AddToColourPhaseLowByte(int32_t& phase, int delta) {
  // The carry out of the low byte is dropped: 1FFh plus 3 gives 102h, not 202h. The sum is done
  // unsigned to keep the bit work clear of the sign.
  uint32_t p = static_cast<uint32_t>(phase);
  p = (p & 0xFFFFFF00u) | static_cast<uint8_t>((p & 0xFF) + delta);
  phase = static_cast<int32_t>(p);
}

// Stands in the table for a cue whose row says everything.
void Nothing(Demo&) {}

// Adding 2 a call, the point phase comes round after 128 calls; the row phase, going back by 1,
// takes 256.
void Other05(Demo& d) {
  d.scene.ScenePicture = entry::kObjectCue;
  d.warp.WobblePointPhase = Add8(d.warp.WobblePointPhase, 2);
  d.warp.WobbleRowPhase = Add8(d.warp.WobbleRowPhase, -1);
}
void Other06(Demo& d) {
  d.scene.ScenePicture = entry::kMoonEmblem;
  d.warp.WobblePointPhase = Add8(d.warp.WobblePointPhase, 2);
  d.warp.WobbleRowPhase = Add8(d.warp.WobbleRowPhase, -1);
}
// The zoom is set outright at each call, so it does not depend on the cue before; the row phase
// stays where it was.
void Other07(Demo& d) {
  d.scene.ScenePicture = entry::kStarEmblem;
  d.warp.WobbleZoom = 3.0;
  d.warp.WobblePointPhase = Add8(d.warp.WobblePointPhase, 2);
}
void Other08(Demo& d) {
  d.scene.ScenePicture = entry::kSunEmblem;
  d.warp.WobbleZoom = 1.0;
  d.warp.WobblePointPhase = Add8(d.warp.WobblePointPhase, -1);
  d.warp.WobbleRowPhase = Add8(d.warp.WobbleRowPhase, 1);
}
// The turn is held at 1 while the phase wraps: no carry passes from one to the other here, unlike
// in Other29.
void Other09(Demo& d) {
  d.warp.SwirlPhase = Add8(d.warp.SwirlPhase, 2);
  d.warp.SwirlTurn = 1;
}
void Other10(Demo& d) {
  // This is the double just below 0.8, so writing 0.8 would change the value.
  d.warp.SwirlScale = 0.7999999999999999;
  d.warp.SwirlStrength = 20;
  d.warp.SwirlTurn = 0;
  d.warp.SwirlPhase = Add8(d.warp.SwirlPhase, 1);
}
void Other11(Demo& d) {
  d.warp.SwirlPhase = Add8(d.warp.SwirlPhase, -1);
  d.warp.WobblePointPhase = Add8(d.warp.WobblePointPhase, -1);
  d.warp.WobbleRowPhase = Add8(d.warp.WobbleRowPhase, 2);
  d.warp.SwirlStrength = 20;
}
// Turn and phase each step by one a call, independently. The zoom grows by 0.01 a call on top of
// what it was, so its value depends on how long this cue has run.
void Other12(Demo& d) {
  d.warp.SwirlTurn = Add8(d.warp.SwirlTurn, 1);
  d.warp.SwirlPhase = Add8(d.warp.SwirlPhase, 1);
  d.warp.WobblePointPhase = Add8(d.warp.WobblePointPhase, -1);
  d.warp.WobbleRowPhase = Add8(d.warp.WobbleRowPhase, 2);
  d.warp.WobbleZoom = d.warp.WobbleZoom + 0.01;
}
void Other13(Demo& d) {
  d.warp.WobblePointPhase = Add8(d.warp.WobblePointPhase, 1);
  d.warp.WobbleRowPhase = Add8(d.warp.WobbleRowPhase, 2);
  // The fabs reflects the zoom at zero: 0.004 becomes 0.006 and then 0.004 again, so it hovers
  // near zero and does not turn negative.
  d.warp.WobbleZoom = std::fabs(d.warp.WobbleZoom - 0.01);
}
void Other14(Demo& d) {
  d.warp.WobblePointPhase = Add8(d.warp.WobblePointPhase, -3);
  d.warp.WobbleRowPhase = Add8(d.warp.WobbleRowPhase, 2);
  d.warp.WobbleZoom = std::fabs(d.warp.WobbleZoom + 0.001);
}
// Shrinks the zoom at half the rate of Other13, with the same reflection at zero.
void Other15(Demo& d) {
  d.warp.WobblePointPhase = Add8(d.warp.WobblePointPhase, -2);
  d.warp.WobbleRowPhase = Add8(d.warp.WobbleRowPhase, 1);
  d.warp.WobbleZoom = std::fabs(d.warp.WobbleZoom - 0.005);
}
void Other16(Demo& d) { d.warp.WobbleZoom = std::fabs(d.warp.WobbleZoom + 0.005); }
void Other17(Demo& d) {
  d.warp.WobblePointPhase = Add8(d.warp.WobblePointPhase, -2);
  d.warp.WobbleRowPhase = Add8(d.warp.WobbleRowPhase, 1);
  d.warp.WobbleZoom = std::fabs(d.warp.WobbleZoom + 0.001);
}
// Moves two pairs of phases at different rates, so backdrop and overlay drift apart; the colour
// phase advances within its low byte and keeps the bytes above.
void Other18(Demo& d) {
  d.scene.BackdropPointPhase = Add8(d.scene.BackdropPointPhase, -2);
  d.scene.BackdropRowPhase = Add8(d.scene.BackdropRowPhase, 1);
  d.scene.OverlayPointPhase = Add8(d.scene.OverlayPointPhase, 1);
  d.scene.OverlayRowPhase = Add8(d.scene.OverlayRowPhase, 2);
  AddToColourPhaseLowByte(d.scene.ColourPhase, 3);
}
void Other19(Demo& d) {
  d.warp.WobblePointPhase = Add8(d.warp.WobblePointPhase, -1);
  d.warp.WobbleRowPhase = Add8(d.warp.WobbleRowPhase, 1);
}
void Other20(Demo& d) {
  d.warp.WobblePointPhase = Add8(d.warp.WobblePointPhase, 1);
  d.warp.WobbleRowPhase = Add8(d.warp.WobbleRowPhase, -1);
}
void Other21(Demo& d) { d.warp.WobblePointPhase = Add8(d.warp.WobblePointPhase, 1); }
void Other22(Demo& d) { d.warp.WobblePointPhase = Add8(d.warp.WobblePointPhase, -1); }
// Same phase steps as Other19, but with the zoom pinned at 1.2 on each call.
void Other23(Demo& d) {
  d.warp.WobblePointPhase = Add8(d.warp.WobblePointPhase, -1);
  d.warp.WobbleRowPhase = Add8(d.warp.WobbleRowPhase, 1);
  d.warp.WobbleZoom = 1.2;
}
// Serves cue 27 as well as cue 24, so a change here alters both.
void Other24(Demo& d) {
  d.warp.WobblePointPhase = Add8(d.warp.WobblePointPhase, 1);
  d.warp.WobbleRowPhase = Add8(d.warp.WobbleRowPhase, 1);
}
void Other25(Demo& d) {
  d.warp.WobblePointPhase = Add8(d.warp.WobblePointPhase, 1);
  d.warp.WobbleRowPhase = Add8(d.warp.WobbleRowPhase, 1);
  // Arms the first entry of cue 16 again: when it next runs it sets LayerFade to 0 and StepCounter
  // to 4262 once more.
  d.scene.FirstEntryDone[16] = false;
}
void Other28(Demo& d) {
  d.warp.SwirlStrength = 20;
  d.warp.SwirlTurn = 0;
  d.warp.SwirlPhase = Add8(d.warp.SwirlPhase, 2);
}
// Phase and turn work as the low and high byte of one counter: adding 3 a call, the phase
// overflows about every 85 calls and moves the turn on by one.
void Other29(Demo& d) {
  d.warp.SwirlStrength = 20;
  d.warp.SwirlTurn = Add8(d.warp.SwirlTurn, static_cast<int>(AddWithCarry(d.warp.SwirlPhase, 3)));
}
// Clears the first-entry flags of cues 28, 29 and 31, so each restarts its animation when it comes
// round again. The flags of cues 30 and 32 are not touched.
void Other30(Demo& d) {
  d.scene.FirstEntryDone[28] = false;
  d.scene.FirstEntryDone[29] = false;
  d.scene.FirstEntryDone[31] = false;
  d.warp.SwirlStrength = 30;
  // The same two-byte counter as in Other29, but slower: one step of the turn takes 256 calls.
  d.warp.SwirlTurn = Add8(d.warp.SwirlTurn, static_cast<int>(AddWithCarry(d.warp.SwirlPhase, 1)));
}
void Other31(Demo& d) {
  d.warp.SwirlStrength = 30;
  d.warp.SwirlPhase = Add8(d.warp.SwirlPhase, 1);
}
// Writes constants, so the swirl values it sets stand still through the cue; the turn stays as the
// cue before left it.
void Other32(Demo& d) {
  d.warp.SwirlStrength = 30;
  d.warp.SwirlPhase = 100;
}
// Phase and turn step together at each call, without a carry between them.
void Other33(Demo& d) {
  d.warp.SwirlStrength = 60;
  d.warp.SwirlPhase = Add8(d.warp.SwirlPhase, 1);
  d.warp.SwirlTurn = Add8(d.warp.SwirlTurn, 1);
  d.scene.WarpSourceImage = entry::kFirstStill;
}
// Leaves SwirlStrength alone, so it carries on from the cue before.
void Other34(Demo& d) {
  d.warp.SwirlPhase = Add8(d.warp.SwirlPhase, 2);
  d.warp.SwirlTurn = Add8(d.warp.SwirlTurn, 1);
  d.scene.WarpSourceImage = entry::kSecondStill;
}
void Other35(Demo& d) {
  d.warp.SwirlPhase = Add8(d.warp.SwirlPhase, 2);
  // Here the carry comes from the turn: when it goes from 255 to 0 the strength drops by one, say
  // from 60 to 59, which happens once in 256 calls.
  d.warp.SwirlStrength -= static_cast<int32_t>(AddWithCarry(d.warp.SwirlTurn, 1));
  d.scene.WarpSourceImage = entry::kSecondStill;
}

constexpr int64_t kNoRestart = -1;
// Short names that keep the rows of the table below in line.
constexpr bool F = false, T = true;

// Indexed by handler number; row 0 is unused.
const CueRow kCues[38] = {
    {},
    /*01*/ {T, 63, 21450, kKeep, F, entry::kOpeningGrid, 30, Fade::kOut, 100, &Draw01, Layer::kKeep, 9, &Nothing},
    /*02*/ {F, kKeep, kNoRestart, kKeep, F, entry::kOpeningGrid, 50, Fade::kSet, 32, &Draw02, Layer::kKeep, 2, &Nothing},
    /*03*/ {F, kKeep, kNoRestart, kKeep, F, entry::kOpeningGrid, 10, Fade::kSet, 0, &Draw03, Layer::kKeep, 9, &Nothing},
    /*04*/ {F, kKeep, kNoRestart, kKeep, F, entry::kOpeningGrid, 50, Fade::kIn, 50, &Draw02, Layer::kKeep, 2, &Nothing},
    /*05*/ {T, 63, 345430, kKeep, F, entry::kTunnelGrid, 50, Fade::kOut, 30, &Draw04, Layer::kWarpAddPicture, 0, &Other05},
    /*06*/ {F, kKeep, kNoRestart, kKeep, F, entry::kTunnelGrid, 50, Fade::kOut, 30, &Draw04, Layer::kWarpAddPicture, 0, &Other06},
    /*07*/ {F, kKeep, kNoRestart, kKeep, F, entry::kTunnelGrid, 50, Fade::kOut, 30, &Draw04, Layer::kWarpAddPicture, 0, &Other07},
    /*08*/ {F, kKeep, kNoRestart, kKeep, F, entry::kTunnelGrid, 50, Fade::kOut, 40, &Draw04, Layer::kWarpAddPicture, 0, &Other08},
    /*09*/ {T, kKeep, kNoRestart, kKeep, T, entry::kTunnelGrid, 40, Fade::kNone, 0, &Draw05, Layer::kNone, 6, &Other09},
    /*10*/ {F, kKeep, kNoRestart, kKeep, F, kKeep, 0, Fade::kNone, 0, &Draw06, Layer::kNone, 6, &Other10},
    /*11*/ {F, kKeep, kNoRestart, kKeep, F, kKeep, 0, Fade::kNone, 0, &Draw07, Layer::kNone, 6, &Other11},
    /*12*/ {F, kKeep, kNoRestart, kKeep, F, kKeep, 0, Fade::kNone, 0, &Draw08, Layer::kNone, 6, &Other12},
    /*13*/ {F, kKeep, kNoRestart, kKeep, F, kKeep, 0, Fade::kNone, 0, &Draw09, Layer::kNone, 6, &Other13},
    /*14*/ {F, kKeep, kNoRestart, kKeep, F, kKeep, 0, Fade::kNone, 0, &Draw10, Layer::kNone, 6, &Other14},
    /*15*/ {F, kKeep, kNoRestart, kKeep, F, kKeep, 0, Fade::kNone, 0, &Draw10, Layer::kWarpAddPicture, 6, &Other15},
    /*16*/ {T, 0, 4262, kKeep, F, entry::kTunnelGrid, 30, Fade::kNone, 0, &Draw11, Layer::kWarpAddPicture, 0, &Other16},
    /*17*/ {T, 0, 23451, kKeep, F, entry::kCheckerGrid, 25, Fade::kNone, 0, &Draw12, Layer::kKeep, 0, &Other17},
    /*18*/ {T, 0, 23451, kKeep, F, entry::kFlowGrid, 40, Fade::kNone, 0, &Draw13, Layer::kNone, 0, &Other18},
    /*19*/ {T, 0, 21450, 63, F, entry::kRingsGrid, 40, Fade::kNone, 0, &Draw14, Layer::kWarpAddPicture, 0, &Other19},
    /*20*/ {F, kKeep, kNoRestart, kKeep, F, entry::kRingsGrid, 35, Fade::kNone, 0, &Draw15, Layer::kKeep, 0, &Other20},
    /*21*/ {F, kKeep, kNoRestart, kKeep, F, entry::kRingsGrid, 40, Fade::kNone, 0, &Draw16, Layer::kKeep, 0, &Other21},
    /*22*/ {T, kKeep, 43689, kKeep, F, entry::kMetaballsGrid, 40, Fade::kNone, 0, &Draw17, Layer::kKeep, 0, &Other22},
    /*23*/ {T, 0, 23451, kKeep, F, entry::kFlowGrid, 50, Fade::kNone, 0, &Draw18, Layer::kNone, 0, &Other23},
    /*24*/ {T, 0, 23451, kKeep, F, entry::kLatticeGrid, 50, Fade::kNone, 0, &Draw19, Layer::kNone, 0, &Other24},
    /*25*/ {F, kKeep, kNoRestart, kKeep, F, entry::kLatticeGrid, 50, Fade::kNone, 0, &Draw20, Layer::kAddPicture, 0, &Other25},
    /*26*/ {T, kKeep, 53086, kKeep, F, entry::kTunnelGrid, 40, Fade::kNone, 0, &Draw21, Layer::kKeep, 3, &Nothing},
    /*27*/ {T, 0, 23451, kKeep, F, entry::kVortexGrid, 30, Fade::kNone, 0, &Draw22, Layer::kNone, 0, &Other24},
    /*28*/ {T, 0, 23451, kKeep, F, entry::kLatticeGrid, 50, Fade::kNone, 0, &Draw23, Layer::kNone, 6, &Other28},
    /*29*/ {T, 0, 23451, kKeep, F, entry::kMetaballsGrid, 50, Fade::kNone, 0, &Draw23, Layer::kNone, 6, &Other29},
    /*30*/ {T, 0, 23451, kKeep, F, entry::kVortexGrid, 50, Fade::kNone, 0, &Draw23, Layer::kNone, 6, &Other30},
    /*31*/ {T, 0, 23451, kKeep, F, entry::kCheckerGrid, 10, Fade::kNone, 0, &Draw23, Layer::kNone, 6, &Other31},
    /*32*/ {T, 0, 23451, kKeep, F, entry::kTunnelGrid, 50, Fade::kNone, 0, &Draw23, Layer::kNone, 6, &Other32},
    /*33*/ {F, kKeep, kNoRestart, kKeep, F, kKeep, 0, Fade::kNone, 0, &Draw24, Layer::kKeep, 6, &Other33},
    /*34*/ {F, kKeep, kNoRestart, kKeep, F, kKeep, 0, Fade::kNone, 0, &Draw24, Layer::kKeep, 6, &Other34},
    /*35*/ {F, kKeep, kNoRestart, kKeep, F, kKeep, 0, Fade::kNone, 0, &Draw24, Layer::kKeep, 6, &Other35},
    /*36*/ {F, kKeep, kNoRestart, kKeep, F, kKeep, 0, Fade::kNone, 0, &Draw25, Layer::kKeep, 6, &Nothing},
    /*37*/ {F, kKeep, kNoRestart, kKeep, F, kKeep, 0, Fade::kNone, 0, &Draw26, Layer::kKeep, 6, &Nothing},
};

void StepAnimation(Demo& demo, int entry) {
  const WorkBuffers& b = demo.buffers;
  // An entry that is not loaded is skipped, but RunCue still advances StepCounter, so the timing
  // of later steps does not shift.
  if (b.ResourceTable[entry] == nullptr) return;
  NoteEntryStepped(demo, entry);
  // A damaged record is reported once at startup; here the step is bounded
  // and applied as far as it decodes.
  StepGridAnimation(demo.grid, demo.timeline.StepCounter, b.ResourceTable[entry], ResourceSlotSize(entry));
}

// Turns the row's choice into a routine and publishes it for the frame side.
void InstallLayer(Demo& demo, Layer layer) {
  LayerRoutineFn routine = nullptr;
  switch (layer) {
    case Layer::kKeep: return;
    case Layer::kNone: routine = &NoLayerRoutine; break;
    case Layer::kAddPicture: routine = static_cast<LayerRoutineFn>(&AddPictureToLuma); break;
    case Layer::kWarpAddPicture: routine = static_cast<LayerRoutineFn>(&WarpAddPictureToLuma); break;
  }
  // Release order: a thread that loads this pointer with acquire also sees what was written before
  // the store.
  demo.timeline.LayerRoutine.store(routine, std::memory_order_release);
}

// One handler call. The caller (RunTimelineTick) holds the scene lock.
void RunCue(Demo& demo, int number) {
  // `number` must be 1 to 37; nothing checks it here, and row 0 has no function in `other` to
  // call.
  const CueRow& row = kCues[number];
  SceneState& s = demo.scene;
  TimelineState& t = demo.timeline;

  // 1. First entry.
  if (row.has_first_entry && !s.FirstEntryDone[number]) {
    // The flag has the cue's own number as its index, so another cue can make this block run again
    // by clearing it.
    if (row.fade_to != kKeep) s.LayerFade = static_cast<uint8_t>(row.fade_to);
    // Set before the animation step below, so the restarted value already counts in this call: cue
    // 1 takes its first step at 21450.
    if (row.step_restart != kNoRestart) t.StepCounter = static_cast<uint32_t>(row.step_restart);
    if (row.colour_phase != kKeep) s.ColourPhase = row.colour_phase;
    if (row.cycle_reset) s.CycleCounter = 0;
    s.FirstEntryDone[number] = true;
  }
  // 2. Animation step, 3. step advance.
  if (row.animation != kKeep) {
    // The step uses the counter as it stands, and only then does the counter move on; swapped, the
    // restart value itself would be passed over.
    StepAnimation(demo, row.animation);
    AdvanceStep(t, row.speed);
  }
  // 4. Fade.
  switch (row.fade) {
    case Fade::kNone: break;
    case Fade::kOut: {
      // Cue 1 adds 100 a call: from 0 the fraction goes 100, 200, 44, and the third call carries
      // and takes LayerFade from 63 to 62. At that rate the fade reaches 0 after 162 calls.
      unsigned sum = unsigned{s.FadeFraction} + row.fade_value;
      s.FadeFraction = static_cast<uint8_t>(sum);
      // At 0 the level stays put instead of wrapping to 255, though the fraction runs on.
      if ((sum >> 8) != 0 && s.LayerFade > 0) --s.LayerFade;
      break;
    }
    case Fade::kIn: {
      unsigned sum = unsigned{s.FadeFraction} + row.fade_value;
      s.FadeFraction = static_cast<uint8_t>(sum);
      // Stops at 63, the top level: 63 + 1 reaches 64 and is set back to 63. Cue 4, adding 50 a
      // call, climbs one level in about five calls.
      if ((sum >> 8) != 0) s.LayerFade = static_cast<uint8_t>(s.LayerFade + 1 >= 64 ? 63 : s.LayerFade + 1);
      break;
    }
    // FadeFraction is left as it is, so a later fade in or out starts from the old remainder.
    case Fade::kSet: s.LayerFade = row.fade_value; break;
  }
  // 5. Installs.
  t.SceneRoutine.store(row.scene, std::memory_order_release);
  // Both routines are in place before the other changes run; the scene lock held by the caller
  // keeps those changes together for a reader that takes it too.
  InstallLayer(demo, row.layer);
  // 6. The other changes.
  row.other(demo);
  // 7. Cycle.
  if (row.cycle != 0) {
    // A modulus of 9 makes the counter run 0 to 8; rows with 0 leave it untouched.
    ++s.CycleCounter;
    // At or above, not equal: a counter left at 8 by cue 1 would step past the modulus 2 of cue 2
    // and not come back to 0.
    if (s.CycleCounter >= row.cycle) s.CycleCounter = 0;
  }
}

}  // namespace

// Null for a number outside the table, where reading kCues would run past its rows; needs no Demo,
// as the rows are constant.
DrawRoutine SceneOfCue(int cue) { return cue >= 1 && cue <= 37 ? kCues[cue].scene : nullptr; }

// One plain function per cue, all of the same signature, so that each can be used as a handler.
// The number passed picks both the row of kCues and the first-entry flag, so a renumbered cue must
// change in its wrapper, its row and the functions above that clear flags by number.
void Cue01(Demo& d) { RunCue(d, 1); }
void Cue02(Demo& d) { RunCue(d, 2); }
void Cue03(Demo& d) { RunCue(d, 3); }
void Cue04(Demo& d) { RunCue(d, 4); }
void Cue05(Demo& d) { RunCue(d, 5); }
void Cue06(Demo& d) { RunCue(d, 6); }
void Cue07(Demo& d) { RunCue(d, 7); }
void Cue08(Demo& d) { RunCue(d, 8); }
void Cue09(Demo& d) { RunCue(d, 9); }
void Cue10(Demo& d) { RunCue(d, 10); }
void Cue11(Demo& d) { RunCue(d, 11); }
void Cue12(Demo& d) { RunCue(d, 12); }
void Cue13(Demo& d) { RunCue(d, 13); }
void Cue14(Demo& d) { RunCue(d, 14); }
void Cue15(Demo& d) { RunCue(d, 15); }
void Cue16(Demo& d) { RunCue(d, 16); }
void Cue17(Demo& d) { RunCue(d, 17); }
void Cue18(Demo& d) { RunCue(d, 18); }
void Cue19(Demo& d) { RunCue(d, 19); }
void Cue20(Demo& d) { RunCue(d, 20); }
void Cue21(Demo& d) { RunCue(d, 21); }
void Cue22(Demo& d) { RunCue(d, 22); }
void Cue23(Demo& d) { RunCue(d, 23); }
void Cue24(Demo& d) { RunCue(d, 24); }
void Cue25(Demo& d) { RunCue(d, 25); }
void Cue26(Demo& d) { RunCue(d, 26); }
void Cue27(Demo& d) { RunCue(d, 27); }
void Cue28(Demo& d) { RunCue(d, 28); }
void Cue29(Demo& d) { RunCue(d, 29); }
void Cue30(Demo& d) { RunCue(d, 30); }
void Cue31(Demo& d) { RunCue(d, 31); }
void Cue32(Demo& d) { RunCue(d, 32); }
void Cue33(Demo& d) { RunCue(d, 33); }
void Cue34(Demo& d) { RunCue(d, 34); }
void Cue35(Demo& d) { RunCue(d, 35); }
void Cue36(Demo& d) { RunCue(d, 36); }
void Cue37(Demo& d) { RunCue(d, 37); }

}  // namespace swirl
