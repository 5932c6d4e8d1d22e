#pragma once
// Startup of the work buffers, the resource file and the tables.
#include "core/demo.h"

namespace swirl {

inline constexpr const char* kResourceFileName = "omena.dat";

// Reads the resource block from the tail of "omena.dat", makes the table
// absolute, builds RowOffsets and carves the work block. Gives false when the
// program must end (the reason has been reported and the exit status set).
bool LoadResources(Demo& demo);
// Takes the coordinate maps and the spare warp block.
bool AllocateWarpBuffers(Demo& demo);
// Takes the blend table from the arena and fills it.
bool BuildTables(Demo& demo);

}  // namespace swirl
