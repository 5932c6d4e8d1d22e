// libFuzzer entry: see RunResourceFileInput in fuzz_inputs.h. The base file
// the patches apply to is the build's omena.dat, or SWIRL_FUZZ_OMENA.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_inputs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* named = std::getenv("SWIRL_FUZZ_OMENA");
  const std::string path = named ? named : SWIRL_FUZZ_DEFAULT_OMENA;
  std::string error;
  if (!swirl::fuzz::LoadResourceBase(path, error)) {
    std::fprintf(stderr, "fuzz_resource_file: %s\n", error.c_str());
    std::exit(2);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  swirl::fuzz::RunResourceFileInput(data, size);
  return 0;
}
