// An edited data file offered to the page's show: a good one is taken, and
// the show rebuilt at its tick is what a showing of the new files begun
// there shows; a bad one is refused with the startup's reason and the
// page's copy is left as it was.
#include "host/web/data_offer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/setup_policy.h"
#include "core/resource_layout.h"
#include "core/timeline.h"
#include "host/web/web_session.h"
#include "tests/core/temp_dir.h"

namespace swirl {
namespace {

std::vector<uint8_t> Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A folder with copies of the built data files, as the page holds them.
struct PageData {
  PageData() {
    for (const char* name : {kResourceFileName, kTuneFileName}) {
      Save(dir.File(name), Load(std::string(SWIRL_DATA_DIR) + "/" + name));
    }
  }
  TempDir dir;
};

// The pixels of the first 256-colour image turned into their negative: a
// valid edit that run 36 shows.
std::vector<uint8_t> EditedResources(std::vector<uint8_t> omena) {
  const size_t pixels = omena.size() - kResourceBlockSize + kResourceLayout[entry::kFirstStill].offset + 10 + 768;
  for (size_t i = 0; i < 320 * 200; ++i) omena[pixels + i] = static_cast<uint8_t>(255 - omena[pixels + i]);
  return omena;
}

TEST(DataOffer, ABadFileIsRefusedWithItsReasonAndTheCopyIsKept) {
  const std::vector<uint8_t> omena = Load(std::string(SWIRL_DATA_DIR) + "/" + kResourceFileName);
  std::vector<uint8_t> damaged = omena;  // a picture's stream overwritten
  const size_t picture = damaged.size() - kResourceBlockSize + kResourceLayout[entry::kDepthWord].offset;
  std::memset(&damaged[picture], 0xff, 64);
  const struct {
    const char* what;
    std::string name;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"a resource file cut short", kResourceFileName, std::vector<uint8_t>(omena.begin(), omena.begin() + 1000), "omena.dat"},
      {"a damaged entry", kResourceFileName, damaged, "23"},
      {"a tune that is no module", kTuneFileName, std::vector<uint8_t>(3000, 0x5a), "tune.dat"},
      {"a file the show does not read", "picture.png", omena, "not a data file"},
  };
  for (const auto& c : cases) {
    PageData data;
    const std::vector<uint8_t> before = Load(data.dir.File(kResourceFileName)), tune = Load(data.dir.File(kTuneFileName));
    std::string why;
    EXPECT_FALSE(OfferDataFile(data.dir.path().string(), c.name, c.bytes.data(), c.bytes.size(), true, why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    EXPECT_EQ(why.find(data.dir.path().string() + "/next"), std::string::npos) << c.what << " names the staging folder: " << why;
    EXPECT_TRUE(Load(data.dir.File(kResourceFileName)) == before && Load(data.dir.File(kTuneFileName)) == tune) << c.what;
  }
}

TEST(DataOffer, AGoodEditIsTakenAndTheShowRebuiltAtItsTickIsOneOfTheNewFiles) {
  PageData data;
  WebSettings s;
  s.data_dir = data.dir.path().string();
  s.sound = false;
  s.ticks_per_frame = 64;
  s.start_tick = kTimelineRuns[35].first_tick;
  WebSession session(s);
  ASSERT_TRUE(session.Start()) << session.Messages();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(session.Frame());
  const uint32_t tick = session.Tick();
  const std::vector<uint8_t> old_picture(session.Picture(), session.Picture() + 320 * 200 * 4);

  const std::vector<uint8_t> edited = EditedResources(Load(data.dir.File(kResourceFileName)));
  std::string why;
  ASSERT_TRUE(OfferDataFile(s.data_dir, kResourceFileName, edited.data(), edited.size(), true, why)) << why;
  EXPECT_TRUE(Load(data.dir.File(kResourceFileName)) == edited);
  ASSERT_TRUE(session.Reload()) << session.Messages();
  ASSERT_TRUE(session.Frame());
  EXPECT_EQ(session.Tick(), tick);
  const std::vector<uint8_t> new_picture(session.Picture(), session.Picture() + 320 * 200 * 4);

  WebSettings fresh_settings = s;
  fresh_settings.start_tick = tick;
  WebSession fresh(fresh_settings);
  ASSERT_TRUE(fresh.Start()) << fresh.Messages();
  ASSERT_TRUE(fresh.Frame());
  EXPECT_TRUE(std::equal(new_picture.begin(), new_picture.end(), fresh.Picture())) << "the rebuilt frame is not the new files'";
  EXPECT_TRUE(new_picture != old_picture) << "the edit does not show at tick " << tick;
}

}  // namespace
}  // namespace swirl
