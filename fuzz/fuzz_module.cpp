// libFuzzer entry: see RunModuleInput in fuzz_inputs.h.
#include "fuzz/fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  swirl::fuzz::RunModuleInput(data, size);
  return 0;
}
