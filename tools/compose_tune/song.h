#pragma once
// The arrangement: the whole tune on one sheet, section by section, each
// section starting on the row where its run of the script starts.
#include "tools/compose_tune/score.h"

namespace swirl::compose {

Score ComposeSheet();

}  // namespace swirl::compose
