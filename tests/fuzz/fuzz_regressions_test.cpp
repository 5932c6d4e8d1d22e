// Runs every kept fuzz finding through its reader, one named test each:
// regressions/<target>/<name> is the input, named for the fault it showed.
// A reader that breaks a promise again aborts the test program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_inputs.h"

namespace swirl::fuzz {
namespace {

namespace fs = std::filesystem;

// One kept input; target is the name of its folder and selects the reader in RunInput.
struct Finding {
  std::string target;
  fs::path file;
};

// Collects the inputs when the tests are registered, before any of them runs. A target without a
// folder is skipped, and subfolders are not searched.
std::vector<Finding> Findings() {
  std::vector<Finding> all;
  const fs::path root = SWIRL_FUZZ_REGRESSIONS_DIR;
  for (const char* target : {"module", "resource_file", "grid_delta", "picture", "xm_import", "png_import"}) {
    if (!fs::is_directory(root / target)) continue;
    for (const auto& entry : fs::directory_iterator(root / target)) {
      if (entry.is_regular_file()) all.push_back({target, entry.path()});
    }
  }
  // Directory iteration has no defined order, so sorting by path keeps the test order stable.
  std::sort(all.begin(), all.end(), [](const Finding& a, const Finding& b) { return a.file < b.file; });
  return all;
}

std::vector<uint8_t> Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void LoadBaseOnce() {
  // The static initialiser runs the load once per process. EXPECT is used inside because ASSERT
  // cannot return from a lambda with a bool result; the ASSERT below makes every later caller fail
  // as well.
  static bool loaded = [] {
    const char* build = std::getenv("SWIRL_BUILD_DIR");
    std::string error;
    const bool ok = LoadResourceBase(std::string(build ? build : ".") + "/data/omena.dat", error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }();
  ASSERT_TRUE(loaded);
}

// A name matching no branch runs nothing, so a target added to Findings needs its branch here too.
// Only resource_file needs the base file loaded first.
void RunInput(const std::string& target, const std::vector<uint8_t>& input) {
  if (target == "module") RunModuleInput(input.data(), input.size());
  if (target == "resource_file") {
    LoadBaseOnce();
    RunResourceFileInput(input.data(), input.size());
  }
  if (target == "grid_delta") RunGridDeltaInput(input.data(), input.size());
  if (target == "picture") RunPictureInput(input.data(), input.size());
  if (target == "xm_import") RunXmImportInput(input.data(), input.size());
  if (target == "png_import") RunPngImportInput(input.data(), input.size());
}

class FuzzRegression : public testing::TestWithParam<Finding> {};

TEST_P(FuzzRegression, ReaderKeepsItsPromises) { RunInput(GetParam().target, Slurp(GetParam().file)); }

INSTANTIATE_TEST_SUITE_P(Findings, FuzzRegression, testing::ValuesIn(Findings()),
                         [](const testing::TestParamInfo<Finding>& info) {
                           std::string name = info.param.target + "_" + info.param.file.filename().string();
                           for (char& c : name) {
                             // googletest accepts only letters, digits and underscores in names,
                             // and they must be unique: a-b and a_b under one target would clash.
                             // The cast is needed because isalnum is undefined for negative char
                             // values.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });
// With no findings the suite has no instances, which googletest would otherwise report as a
// failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzRegression);

// The build's own resource file, whole and behind a prefix: nothing damaged,
// every frame of 6-bit channels (the checks inside the reader).
TEST(FuzzInputs, TheBuildsResourceFileIsSoundAsItIsAndBehindAPrefix) {
  LoadBaseOnce();
  for (uint8_t prefix : {0, 200}) {
    // Only the second byte, the prefix, differs between the two runs.
    const std::vector<uint8_t> input = {1, prefix, 0};
    RunResourceFileInput(input.data(), input.size());
  }
}

}  // namespace
}  // namespace swirl::fuzz
