#pragma once
// The scene routines: each composes one complete frame into the FrameBuffer.
#include "core/demo.h"

namespace swirl {

void Draw01(Demo&); void Draw02(Demo&); void Draw03(Demo&); void Draw04(Demo&); void Draw05(Demo&);
void Draw06(Demo&); void Draw07(Demo&); void Draw08(Demo&); void Draw09(Demo&); void Draw10(Demo&);
void Draw11(Demo&); void Draw12(Demo&); void Draw13(Demo&); void Draw14(Demo&); void Draw15(Demo&);
void Draw16(Demo&); void Draw17(Demo&); void Draw18(Demo&); void Draw19(Demo&); void Draw20(Demo&);
void Draw21(Demo&); void Draw22(Demo&); void Draw23(Demo&); void Draw24(Demo&); void Draw25(Demo&);
void Draw26(Demo&);

}  // namespace swirl
