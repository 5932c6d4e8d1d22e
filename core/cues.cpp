/*
 * Defines the handlers Cue01 to Cue37 with empty bodies: a call returns at once and leaves the
 * Demo as it was. The names and signatures are those of the handlers in core/director.cpp, so one
 * program can link either set but not both.
 */
#include "core/demo.h"
#include "core/timeline.h"

// The handlers of the script. They change state only; the frame loop draws.

namespace swirl {

void Cue01(Demo&) {}
void Cue02(Demo&) {}
void Cue03(Demo&) {}
void Cue04(Demo&) {}
void Cue05(Demo&) {}
void Cue06(Demo&) {}
void Cue07(Demo&) {}
void Cue08(Demo&) {}
void Cue09(Demo&) {}
void Cue10(Demo&) {}
void Cue11(Demo&) {}
void Cue12(Demo&) {}
void Cue13(Demo&) {}
void Cue14(Demo&) {}
void Cue15(Demo&) {}
void Cue16(Demo&) {}
void Cue17(Demo&) {}
void Cue18(Demo&) {}
void Cue19(Demo&) {}
void Cue20(Demo&) {}
void Cue21(Demo&) {}
void Cue22(Demo&) {}
void Cue23(Demo&) {}
void Cue24(Demo&) {}
void Cue25(Demo&) {}
void Cue26(Demo&) {}
void Cue27(Demo&) {}
void Cue28(Demo&) {}
void Cue29(Demo&) {}
void Cue30(Demo&) {}
void Cue31(Demo&) {}
void Cue32(Demo&) {}
void Cue33(Demo&) {}
void Cue34(Demo&) {}
void Cue35(Demo&) {}
void Cue36(Demo&) {}
void Cue37(Demo&) {}

}  // namespace swirl
