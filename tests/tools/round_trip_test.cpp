// Every entry of the built resource file, extracted and put back unedited,
// decodes to the same picture or the same animation steps, pixel for pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "gfx/picture_codec.h"
#include "tests/core/temp_dir.h"
#include "tools/swirl_pack/pack_commands.h"
#include "tools/swirl_pack/resource_builder.h"
#include "tools/swirl_pack/resource_file.h"
#include "tools/swirl_pack/resource_view.h"

namespace swirl {
namespace {

namespace fs = std::filesystem;

// Runs one command in-process and returns its status. Both captures end before it returns, since
// gtest allows one active capture per stream and the next call starts its own. The stderr text
// reaches the caller only through a non-null err.
int Pack(const Arguments& args, std::string* err = nullptr) {
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  const int status = RunSwirlPack(args);
  const std::string captured = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  if (err != nullptr) *err = captured;
  return status;
}

// What the production decodes from an entry's slot.
std::vector<uint8_t> Decoded(const ResourceFile& file, int n) {
  // The bytes come back in a form that suits the entry's kind, so two files can be compared by
  // content even where their encoded streams differ.
  const uint8_t* data = file.Entry(n);
  const size_t slot = ResourceSlotSize(n);
  std::vector<uint8_t> out;
  switch (kResourceLayout[n].kind) {
    case ResourceKind::kHalfPicture:
    case ResourceKind::kColourPicture:
    case ResourceKind::kFullPicture: {
      // A fresh state for each picture, so no palette from an earlier entry can affect the result.
      PictureCodecState state;
      // Room for a full-size picture. A half-size one fills the first 16000 bytes and leaves the
      // rest zero.
      out.assign(64000, 0);
      UnpackPicture(state, data, slot, out.data(), out.size());
      break;
    }
    case ResourceKind::kGridAnimation: {
      std::string error;
      // The grids of all steps are joined in playing order, so a missing, extra or reordered step
      // shows up in the comparison.
      PlayGridAnimation(
          data, slot, [&](uint32_t, const uint8_t* grid) { out.insert(out.end(), grid, grid + kGridSetBytes); },
          error);
      EXPECT_EQ(error, "") << "entry " << n;
      break;
    }
    case ResourceKind::kIndexedImage:
    // Compared as stored, over the whole slot.
    case ResourceKind::kColourMap: out.assign(data, data + slot); break;
    case ResourceKind::kUnused: break;
  }
  return out;
}

TEST(RoundTrip, EveryEntryOfTheBuiltFileComesBackPixelForPixel) {
  TempDir dir;
  const std::string path = dir.File("omena.dat");
  // Works on a copy, because replace rewrites the file it is given.
  fs::copy_file(fs::path(SWIRL_DATA_DIR) / "omena.dat", path);
  const std::string pictures = dir.File("pictures");
  ASSERT_EQ(Pack({"extract", path, pictures}), 0);
  std::string error;
  // Has to be read before the loop below, which overwrites the file at this path.
  const std::optional<ResourceFile> before = ReadResourceFile(path, error);
  ASSERT_TRUE(before.has_value()) << error;
  // Stops one short: the last entry shares the data of entry 0.
  for (int n = 0; n + 1 < kResourceCount; ++n) {
    char prefix[16];
    // Two digits and the closing underscore keep the match exact: entry 1 gives "entry_01_", which
    // "entry_10_" does not begin with.
    std::snprintf(prefix, sizeof prefix, "entry_%02d_", n);
    std::string picture;
    for (const auto& e : fs::directory_iterator(pictures)) {
      // rfind from position 0 can match only at the start of the name.
      if (e.path().filename().string().rfind(prefix, 0) == 0) picture = e.path().string();
    }
    ASSERT_FALSE(picture.empty()) << "entry " << n;
    std::string err;
    // The replacements build up in one file, so one that damaged a neighbouring entry is caught by
    // the final comparison.
    ASSERT_EQ(Pack({"replace", path, std::to_string(n), picture}, &err), 0) << err;
  }
  const std::optional<ResourceFile> after = ReadResourceFile(path, error);
  ASSERT_TRUE(after.has_value()) << error;
  for (int n = 0; n + 1 < kResourceCount; ++n) {
    // Compares inside EXPECT_TRUE, so a failure prints the entry and its kind and not the decoded
    // bytes.
    EXPECT_TRUE(Decoded(*before, n) == Decoded(*after, n)) << "entry " << n << " (" << KindName(kResourceLayout[n].kind)
                                                           << ")";
  }
}

}  // namespace
}  // namespace swirl
