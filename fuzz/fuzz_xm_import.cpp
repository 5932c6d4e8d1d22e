// libFuzzer entry: see RunXmImportInput in fuzz_inputs.h.
#include "fuzz/fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  swirl::fuzz::RunXmImportInput(data, size);
  return 0;
}
