#include "common/setup_policy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace swirl {
namespace {

// A program inside the build plays the build's data; any other program,
// even one installed from that build or whose folder's name merely begins
// like the build's, plays the data installed beside it.
TEST(SetupPolicy, ProgramDataFolderFollowsWhereTheProgramLies) {
  struct Case {
    const char* exe;
    const char* want;
  } cases[] = {
      {"/src/build/host/swirl", "/src/build/data"},
      {"/src/build/tests/host/host_tests", "/src/build/data"},
      {"/src/build/../build/host/swirl", "/src/build/data"},
      {"/home/me/.local/bin/swirl", "/home/me/.local/share/swirl"},
      {"/usr/bin/swirl", "/usr/share/swirl"},
      {"/src/build-other/bin/swirl", "/src/build-other/share/swirl"},
      {"/src/bin/swirl", "/src/share/swirl"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgramDataFolder(c.exe, "/src/build", "/src/build/data"), c.want) << c.exe;
    EXPECT_EQ(ProgramDataFolder(c.exe, "/src/build/", "/src/build/data"), c.want) << c.exe << " (tree ending in /)";
  }
  EXPECT_EQ(ProgramDataFolder("/usr/bin/swirl", "", ""), "/usr/share/swirl");

  // Installed into a prefix inside the build: the installed data.
  const std::filesystem::path build = std::filesystem::path(testing::TempDir()) / "setup_policy_build";
  std::filesystem::create_directories(build / "prefix" / "share" / "swirl");
  std::ofstream(build / "prefix" / "share" / "swirl" / "omena.dat") << "x";
  EXPECT_EQ(ProgramDataFolder((build / "prefix" / "bin" / "swirl").string(), build.string(), (build / "data").string()),
            (build / "prefix" / "share" / "swirl").string());
  std::filesystem::remove_all(build);
  EXPECT_EQ(ProgramDataFolder("", "/src/build", "/src/build/data"), "");
}

}  // namespace
}  // namespace swirl
