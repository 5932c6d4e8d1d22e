// The resource block as built: every entry inside its slot, checked by the
// production's own startup check, the same bytes on every build, and clear
// refusals of content that does not suit its entry.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/demo.h"
#include "core/resource_check.h"
#include "core/resources.h"
#include "tests/core/temp_dir.h"
#include "tools/swirl_pack/content_source.h"
#include "tools/swirl_pack/resource_builder.h"

namespace swirl {
namespace {

const std::vector<content::EntryContent>& Synthetic() {
  static const std::vector<content::EntryContent> content = MakeSyntheticContent();
  return content;
}

const BuildResult& SyntheticBuild() {
  static const BuildResult built = BuildResourceBlock(Synthetic(), 4);
  return built;
}

TEST(ResourceBuilder, EveryEntryFitsItsSlotAndPassesTheStartupCheck) {
  const BuildResult& built = SyntheticBuild();
  ASSERT_TRUE(built.error.empty()) << built.error;
  ASSERT_EQ(built.block.size(), kResourceBlockSize);
  ASSERT_EQ(built.entries.size(), static_cast<size_t>(kResourceCount));
  for (const EntryReport& e : built.entries) {
    if (e.entry == kResourceCount - 1) continue;  // shares entry 0
    EXPECT_LE(e.bytes, e.slot) << "entry " << e.entry;
    EXPECT_GT(e.bytes, 0u) << "entry " << e.entry;
    // The rest of the slot is padding.
    const uint8_t* at = built.block.data() + kResourceLayout[e.entry].offset;
    EXPECT_EQ(std::count(at + e.bytes, at + e.slot, 0), static_cast<long>(e.slot - e.bytes)) << "entry " << e.entry;
  }

  // The file as the production loads it, with a prefix it must skip.
  TempDir dir;
  {
    std::ofstream out(dir.File("omena.dat"), std::ios::binary);
    out << "a prefix that is never read";
    out.write(reinterpret_cast<const char*>(built.block.data()), static_cast<std::streamsize>(built.block.size()));
  }
  Machine pc;
  pc.console().CaptureOutput(true);
  pc.files().SetResolver([&](const std::string& name) { return dir.File(name); });
  Demo demo(pc);
  ASSERT_TRUE(LoadResources(demo)) << pc.console().captured_errors();
  EXPECT_EQ(CheckResources(demo), 0);
  EXPECT_EQ(pc.console().captured_errors(), "");
}

TEST(ResourceBuilder, TwoBuildsGiveTheSameBytes) {
  // The content made again and encoded on one thread this time.
  const BuildResult again = BuildResourceBlock(MakeSyntheticContent(), 1);
  ASSERT_TRUE(again.error.empty()) << again.error;
  EXPECT_TRUE(again.block == SyntheticBuild().block);
}

TEST(ResourceBuilder, RefusesContentThatDoesNotSuitItsEntry) {
  const std::vector<content::EntryContent>& good = Synthetic();
  struct Bad {
    const char* name;
    int entry;
    void (*spoil)(content::EntryContent&);
    const char* says;
  };
  const Bad bad[] = {
      {"wrong kind", 3, [](content::EntryContent& c) { c.kind = ResourceKind::kFullPicture; },
       "entry 3 is a half-size picture, but its content is a full-size picture"},
      {"wrong size", 4, [](content::EntryContent& c) { c.pixels.pop_back(); }, "has 15999 pixel bytes, not 16000"},
      {"half-size value above 15", 5, [](content::EntryContent& c) { c.pixels[100] = 16; },
       "pixel byte 100 is 16, above 15"},
      {"colour grid above 63", 16, [](content::EntryContent& c) { c.pixels[17005] = 64; },
       "blue grid byte 5 is 64, above 63"},
      {"animation without keyframes", 11, [](content::EntryContent& c) { c.grid.frames.clear(); }, "no keyframes"},
      {"animation luminance above 16", 28, [](content::EntryContent& c) { c.grid.frames[2][7] = 17; },
       "keyframe 2: luminance byte 7 is 17"},
      {"image of the wrong size", 46, [](content::EntryContent& c) { c.image.resize(33546); },
       "takes 64778 bytes, not 33546"},
      {"picture too large for its slot",
       3,
       [](content::EntryContent& c) {
         for (size_t i = 0; i < c.pixels.size(); ++i) c.pixels[i] = static_cast<uint8_t>((i * 7919 >> 3) % 16);
       },
       "do not fit its slot of 2943 bytes ("},
  };
  for (const Bad& b : bad) {
    content::EntryContent c = good[b.entry];
    b.spoil(c);
    std::string error;
    EXPECT_FALSE(EncodeEntry(b.entry, c, ResourceSlotSize(b.entry), error).has_value()) << b.name;
    EXPECT_NE(error.find(b.says), std::string::npos) << b.name << ": " << error;
  }

  // The whole build names every entry that fails and writes nothing.
  std::vector<content::EntryContent> two_bad = good;
  two_bad[4].pixels.pop_back();
  two_bad[46].image.clear();
  const BuildResult built = BuildResourceBlock(two_bad, 2);
  EXPECT_TRUE(built.block.empty());
  EXPECT_NE(built.error.find("entry 4 "), std::string::npos) << built.error;
  EXPECT_NE(built.error.find("entry 46 "), std::string::npos) << built.error;
}

TEST(ResourceBuilder, AnimationsStayBelowTheScriptsRestartValues) {
  EXPECT_EQ(MaxAnimationSteps(11), 4261u);
  EXPECT_EQ(MaxAnimationSteps(0), 21449u);
  EXPECT_EQ(MaxAnimationSteps(3), 0u);
  // Entry 11 with more keyframes than the script lets it have steps: the
  // record keeps below 4,262 steps by taking every second keyframe.
  content::EntryContent c = Synthetic()[11];
  c.grid.frames.assign(5000, c.grid.frames.front());
  std::string error;
  const std::optional<EncodedEntry> e = EncodeEntry(11, c, ResourceSlotSize(11), error);
  ASSERT_TRUE(e.has_value()) << error;
  EXPECT_EQ(e->animation->played.size(), 2500u);
}

}  // namespace
}  // namespace swirl
