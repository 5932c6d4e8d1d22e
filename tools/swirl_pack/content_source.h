#pragma once
// Where `build` takes the content of the 50 entries from: the production's
// content library, or the synthetic content the tests build with. Both give
// one EntryContent per entry number.
#include <vector>

#include "tools/content/production_content.h"

namespace swirl {

// Simple shapes, gradients and a plasma, computed from the entry number.
// Deterministic.
std::vector<content::EntryContent> MakeSyntheticContent();

}  // namespace swirl
