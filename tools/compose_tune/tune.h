#pragma once
// The production's tune as an XM module: the arranged sheet cut into
// patterns at the section starts (and every 64 rows within a section),
// identical patterns shared, the instruments synthesised, and a silent
// pattern at the end that the song loops on.
#include "tools/xm/xm_module.h"

namespace swirl::compose {

xm::Module ComposeTune();

}  // namespace swirl::compose
