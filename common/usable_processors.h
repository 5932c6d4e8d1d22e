#pragma once
// How many processors this process may run on.

namespace swirl {

// The processors of the process's affinity mask (what taskset, a container's
// CPU set or a batch system allows), at least 1; the machine's processor
// count where the mask cannot be read.
int UsableProcessors();

}  // namespace swirl
