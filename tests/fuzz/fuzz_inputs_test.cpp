// The fuzz targets' reader entry points on the build's own resource file: a
// sound file passes every check the resource_file target makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_inputs.h"

namespace swirl::fuzz {
namespace {

void LoadBaseOnce() {
  static bool loaded = [] {
    const char* build = std::getenv("SWIRL_BUILD_DIR");
    std::string error;
    const bool ok = LoadResourceBase(std::string(build ? build : ".") + "/data/omena.dat", error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }();
  ASSERT_TRUE(loaded);
}

// The build's own resource file, whole and behind a prefix: nothing damaged,
// every frame of 6-bit channels (the checks inside the reader).
TEST(FuzzInputs, TheBuildsResourceFileIsSoundAsItIsAndBehindAPrefix) {
  LoadBaseOnce();
  for (uint8_t prefix : {0, 200}) {
    const std::vector<uint8_t> input = {1, prefix, 0};
    RunResourceFileInput(input.data(), input.size());
  }
}

}  // namespace
}  // namespace swirl::fuzz
