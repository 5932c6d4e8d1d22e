#include "core/resources.h"

#include <sys/stat.h>

#include <cerrno>
#include <cfenv>
#include <cstring>
#include <string>

#include "warp/coord_maps.h"
#include "warp/lerp_cube.h"

namespace swirl {

namespace {

bool Fail(Demo& demo, const std::string& message) {
  demo.pc.console().Error(message);
  demo.pc.ExitProgram(1);
  return false;
}

}  // namespace

bool LoadResources(Demo& demo) {
  Machine& pc = demo.pc;
  WorkBuffers& b = demo.buffers;

  // The secondary display starts blank.
  std::memset(pc.mono_text().Window(), 0, MonoText::kWindowSize);

  FileService& files = pc.files();
  std::string path = files.Resolve(kResourceFileName);
  if (!files.FileOpen(kResourceFileName)) {
    // A folder that is not there (a --data-dir mistyped) is said as such.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
    struct stat info;
    if (!folder.empty() && (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))) {
      return Fail(demo, "cannot open the resource file \"" + path + "\": there is no folder \"" + folder + "\"");
    }
    const std::string cannot = "cannot open the resource file \"" + path + "\": " + std::strerror(files.error());
    if (files.error() != ENOENT) return Fail(demo, cannot);
    // The folder is there without the file: it can be filled from the build.
    return Fail(demo, cannot + "; build it with the project (see README), copy the built data files into the folder "
                               "with 'swirl-pack init " + (folder.empty() ? "." : folder) +
                               "', or name the folder that holds them with --data-dir");
  }

  b.ResourceBlock = pc.arena().AllocateBlock(kResourceBlockSize);
  if (b.ResourceBlock == nullptr) {
    files.FileClose();
    pc.console().PrintMessage("Not enough memory !\r\n\r\n$");
    pc.ExitProgram(1);
    return false;
  }

  // Only the tail of the file is read, so whatever precedes the block is
  // ignored. As designed, the program made no test here; a file shorter than the block
  // would have left part of it unread, so we refuse it.
  uint32_t size = files.FileSize();
  if (size < kResourceBlockSize) {
    files.FileClose();
    return Fail(demo, "the resource file \"" + path + "\" has " + std::to_string(size) + " bytes; it needs at least " +
                          std::to_string(kResourceBlockSize));
  }
  uint32_t moved = 0;
  bool ok = files.FileSeek(-static_cast<int32_t>(kResourceBlockSize), 2, nullptr) &&
            files.FileRead(b.ResourceBlock, kResourceBlockSize, &moved) && moved == kResourceBlockSize;
  files.FileClose();
  if (!ok) return Fail(demo, "cannot read the resource file \"" + path + "\"");

  for (uint32_t y = 0; y < 200; ++y) b.RowOffsets[y] = 320 * y;
  for (int n = 0; n < kResourceCount; ++n) b.ResourceTable[n] = b.ResourceBlock + kResourceLayout[n].offset;

  uint8_t* work = pc.arena().AllocateBlock(kWorkBlockSize);
  if (work == nullptr) return Fail(demo, "not enough memory for the work buffers (see --memory)");
  b.FrameBuffer = work;
  b.SparePlane = work + 192000;
  b.RedPlane = work + 256000;
  b.Backdrop = b.RedPlane;
  b.BluePlane = work + 384000;
  b.LumaPlane = work + 448000;
  b.WidenScratch = work + 512000;
  b.PictureBuffer = work + 576000;
  b.SpareBlock = work + 640000;
  b.PicturePlane = work + 768000;
  std::memset(work, 0, kWorkBlockCleared);
  return true;
}

bool AllocateWarpBuffers(Demo& demo) {
  Machine& pc = demo.pc;
  uint8_t* maps = pc.arena().AllocateBlock(kCoordMapsBytes);
  if (maps == nullptr) return Fail(demo, "not enough memory for the coordinate maps (see --memory)");
  demo.buffers.CoordMaps = reinterpret_cast<int32_t*>(maps);  // the arena aligns every block
  demo.buffers.WarpSpare = pc.arena().AllocateBlock(kWarpSpareSize);
  if (demo.buffers.WarpSpare == nullptr) return Fail(demo, "not enough memory for the warp buffers (see --memory)");
  // The floating-point unit in its initial state: round to nearest.
  std::fesetround(FE_TONEAREST);
  return true;
}

bool BuildTables(Demo& demo) {
  demo.buffers.LerpCube = demo.pc.arena().AllocateBlock(kLerpCubeBytes);
  if (demo.buffers.LerpCube == nullptr) return Fail(demo, "not enough memory for the blend table (see --memory)");
  BuildLerpCube(demo.buffers.LerpCube);
  return true;
}

}  // namespace swirl
