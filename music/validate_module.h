#pragma once
// Checks a module before the player trusts it.
//
// A module comes from disk and may be damaged. The replay follows its
// offsets, walks its packed rows and indexes its envelopes and sample headers
// without further checks, so everything it will follow is checked here once:
// the header counts and ranges, the patterns the order list plays, the
// instruments those patterns name, the samples their keymaps reach, and the
// sample data block. A valid module is not changed in any way.
#include <cstdint>

#include "music/load_result.h"
#include "music/module_format.h"

namespace swirl {

// Returns true when the module may be played. Otherwise fills `result` with
// the reason and returns false. `size` is the number of bytes of the module;
// a module larger than `buffer_bytes` (the production's module buffer) is
// refused.
bool ValidateModule(const uint8_t* module, uint32_t size, LoadResult& result,
                    uint32_t buffer_bytes = kModuleBufferBytes);

}  // namespace swirl
