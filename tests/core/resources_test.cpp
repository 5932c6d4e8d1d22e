/*
 * Checks how the resource file is loaded and the work buffers are carved, using real files in a
 * temporary folder. Loaded points the machine's file lookup at that folder, a test puts a
 * patterned omena.dat there or leaves it out, and LoadResources then fills the demo's buffers.
 * Failures are read from the captured console and the machine's exit state, so the test process
 * itself carries on.
 */
#include "core/resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "tests/core/temp_dir.h"

namespace swirl {
namespace {

// A resource block whose every byte tells its offset, after `prefix` bytes of 0xEE.
void WriteResourceFile(const std::string& path, size_t prefix, size_t block = kResourceBlockSize) {
  std::vector<uint8_t> bytes(prefix + block);
  for (size_t i = 0; i < prefix; ++i) bytes[i] = 0xEE;
  // The pattern starts 3, 10, 17 and repeats after 256 bytes, so a block read from one byte too
  // early would begin with 0xEE instead of 3.
  for (size_t i = 0; i < block; ++i) bytes[prefix + i] = static_cast<uint8_t>(i * 7 + 3);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // anything reads the file.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Member order matters: demo is built from pc, and dir is destroyed last. The resolver captures
// this, so an object must stay where it was constructed.
struct Loaded {
  TempDir dir;
  Machine pc;
  Demo demo{pc};
  explicit Loaded(const MachineConfig& config = {}) : pc(config) {
    pc.console().CaptureOutput(true);
    pc.files().SetResolver([this](const std::string& name) { return dir.File(name); });
  }
};

TEST(Resources, BlockIsReadFromTheTailOfTheFile) {
  for (size_t prefix : {size_t{0}, size_t{1}, size_t{12345}}) {
    Loaded l;
    WriteResourceFile(l.dir.File("omena.dat"), prefix);
    ASSERT_TRUE(LoadResources(l.demo)) << l.pc.console().captured_errors();
    const WorkBuffers& b = l.demo.buffers;
    EXPECT_EQ(b.ResourceTable[0], b.ResourceBlock);
    EXPECT_EQ(b.ResourceTable[49], b.ResourceBlock);
    EXPECT_EQ(b.ResourceTable[48], b.ResourceBlock + kResourceBlockSize - 9792);
    EXPECT_EQ(b.ResourceTable[11], b.ResourceBlock + 456349);
    for (size_t i : {size_t{0}, size_t{1000}, size_t{kResourceBlockSize - 1}}) {
      ASSERT_EQ(b.ResourceBlock[i], static_cast<uint8_t>(i * 7 + 3)) << "prefix " << prefix;
    }
  }
}

TEST(Resources, BuffersAreCarvedInOrderAndCleared) {
  Loaded l;
  WriteResourceFile(l.dir.File("omena.dat"), 0);
  ASSERT_TRUE(LoadResources(l.demo));
  ASSERT_TRUE(AllocateWarpBuffers(l.demo));
  const WorkBuffers& b = l.demo.buffers;
  EXPECT_EQ(b.RowOffsets[0], 0u);
  // Row 199 starts at 199 x 320 = 63680.
  EXPECT_EQ(b.RowOffsets[199], 63680u);
  EXPECT_EQ(b.SparePlane - b.FrameBuffer, 192000);
  EXPECT_EQ(b.BluePlane - b.RedPlane, 128000);
  // Backdrop and RedPlane share the same memory, so writing one overwrites the other.
  EXPECT_EQ(b.Backdrop, b.RedPlane);
  EXPECT_EQ(b.LumaPlane - b.FrameBuffer, 448000);
  EXPECT_EQ(b.PictureBuffer - b.FrameBuffer, 576000);
  EXPECT_EQ(b.PicturePlane - b.FrameBuffer, 768000);
  for (uint32_t i = 0; i < kWorkBlockCleared; ++i) ASSERT_EQ(b.FrameBuffer[i], 0) << i;
  EXPECT_GT(reinterpret_cast<uint8_t*>(b.CoordMaps), b.PicturePlane);
  EXPECT_EQ(l.pc.arena().blocks(), 4);
  EXPECT_TRUE(l.pc.console().captured().empty());
}

TEST(Resources, RefusesAMissingOrShortFileNamingIt) {
  {
    Loaded l;
    EXPECT_FALSE(LoadResources(l.demo));
    EXPECT_NE(l.pc.console().captured_errors().find("omena.dat"), std::string::npos);
    EXPECT_TRUE(l.pc.exited());
    EXPECT_NE(l.pc.exit_status(), 0);
  }
  {
    Loaded l;
    WriteResourceFile(l.dir.File("omena.dat"), 0, 1000);
    EXPECT_FALSE(LoadResources(l.demo));
    const std::string& errors = l.pc.console().captured_errors();
    EXPECT_NE(errors.find("1000 bytes"), std::string::npos) << errors;
    EXPECT_NE(errors.find("1939887"), std::string::npos) << errors;
  }
}

TEST(Resources, SmallPoolReportsNotEnoughMemory) {
  MachineConfig config;
  // The pool is smaller than the 1939887 bytes named in the short-file message, so the load cannot
  // fit.
  config.memory = 1000000;
  Loaded l(config);
  WriteResourceFile(l.dir.File("omena.dat"), 0);
  EXPECT_FALSE(LoadResources(l.demo));
  EXPECT_EQ(l.pc.console().captured(), "Not enough memory !\n\n");
  EXPECT_TRUE(l.pc.exited());
}

}  // namespace
}  // namespace swirl
