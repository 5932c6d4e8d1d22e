// A whole deterministic run on the build's data, pinned by digests: the
// screenshot and the shown pixels of a handful of frames. When the data or
// the pictures change on purpose, regenerate the digests with
//   SWIRL_UPDATE_GOLDEN=1 ctest -R GoldenRun
// and review the change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/demo_main.h"
#include "tests/core/loaded_demo.h"
#include "tests/core/temp_dir.h"
#include "tests/support/sha256.h"

namespace swirl {
namespace {

constexpr uint32_t kTicksPerFrame = 32;
const uint64_t kKeptPasses[] = {0, 1, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360, 390, 420, 440};

class DigestHost : public FrameHost {
 public:
  explicit DigestHost(Machine& pc) : pc_(pc), rgb_(320 * 200 * 3) {}
  void BeforeFrame(uint64_t pass) override {
    if (pass > 0) pc_.RunTimerInterrupts(kTicksPerFrame);
  }
  void FramePresented(uint64_t pass) override {
    for (uint64_t kept : kKeptPasses) {
      if (kept == pass) {
        pc_.display().ScanOut(rgb_.data());
        digests["frame " + std::to_string(pass)] = Sha256Hex(rgb_.data(), rgb_.size());
      }
    }
    last_pass = pass;
  }
  std::map<std::string, std::string> digests;
  uint64_t last_pass = 0;

 private:
  Machine& pc_;
  std::vector<uint8_t> rgb_;
};

std::map<std::string, std::string> ReadGolden(const std::string& path) {
  std::map<std::string, std::string> golden;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    size_t colon = line.find(": ");
    if (!line.empty() && line[0] != '#' && colon != std::string::npos) golden[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return golden;
}

TEST(GoldenRun, DeterministicRunMatchesItsDigests) {
  TempDir dir;
  Machine pc;
  pc.console().CaptureOutput(true);
  std::string data = BuildDataDir();
  pc.files().SetResolver([&](const std::string& name) {
    return name == "omena.dat" || name == "tune.dat" ? data + "/" + name : dir.File(name);
  });
  Demo demo(pc);
  DigestHost host(pc);
  demo.host = &host;
  ASSERT_EQ(DemoMain(demo), 0) << pc.console().captured_errors();
  std::ifstream raw(dir.File("turk.raw"), std::ios::binary);
  std::vector<uint8_t> turk((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
  ASSERT_EQ(turk.size(), 192000u);
  host.digests["turk.raw"] = Sha256Hex(turk.data(), turk.size());
  host.digests["frames"] = std::to_string(host.last_pass + 1);

  const std::string path = std::string(SWIRL_SOURCE_DIR) + "/tests/core/golden/deterministic_run.txt";
  if (std::getenv("SWIRL_UPDATE_GOLDEN") != nullptr) {
    std::ofstream out(path);
    out << "# swirl --headless --ticks-per-frame " << kTicksPerFrame << " on the build's data\n";
    for (const auto& [name, digest] : host.digests) out << name << ": " << digest << "\n";
    GTEST_SKIP() << "wrote " << path;
  }
  std::map<std::string, std::string> golden = ReadGolden(path);
  ASSERT_FALSE(golden.empty()) << "no digests in " << path << "; run with SWIRL_UPDATE_GOLDEN=1";
  EXPECT_EQ(host.digests, golden);
}

}  // namespace
}  // namespace swirl
