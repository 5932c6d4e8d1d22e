// "omena.dat": loaded as the program loads it, checked, decoded entry by
// entry, and shown: one frame of every run of the script.
//
// Input layout. Byte 0, bit 0 clear: the rest of the input is the whole
// file. Bit 0 set: the file is the base resource file (the build's own)
// changed by the rest of the input:
//   byte 1       that many bytes (0..255) put in front of the block
//   byte 2       that many bytes cut from the end of the file
//   then records of: entry (byte, taken modulo 50), offset into the entry
//   (3 bytes little-endian, taken modulo the entry's room), length L (byte),
//   L bytes written there (cut at the end of the block).
// Patches let the fuzzer change a picture's operation count or a grid
// animation's step table without carrying two megabytes in every input.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/demo.h"
#include "core/layer_routines.h"
#include "core/resource_check.h"
#include "core/resources.h"
#include "core/scenes.h"
#include "core/timeline.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_inputs.h"
#include "fuzz/memory_file.h"
#include "gfx/plane.h"

namespace swirl::fuzz {
namespace {

std::vector<uint8_t>& Base() {
  static std::vector<uint8_t> base;
  return base;
}

std::vector<uint8_t> FileFromInput(const uint8_t* data, size_t size, bool& pristine) {
  pristine = false;
  if ((data[0] & 1) == 0) return std::vector<uint8_t>(data + 1, data + size);
  const std::vector<uint8_t>& base = Base();
  const size_t prefix = size > 1 ? data[1] : 0;
  const size_t cut = size > 2 ? data[2] : 0;
  std::vector<uint8_t> file(prefix, 0x5A);
  file.insert(file.end(), base.begin(), base.end());
  uint8_t* block = file.data() + prefix;
  size_t pos = 3;
  bool patched = false;
  while (pos + 5 <= size) {
    const int entry = data[pos] % kResourceCount;
    const uint32_t offset = (data[pos + 1] | data[pos + 2] << 8 | data[pos + 3] << 16) % ResourceSlotSize(entry);
    size_t length = data[pos + 4];
    pos += 5;
    if (length > size - pos) length = size - pos;
    size_t at = kResourceLayout[entry].offset + offset;
    for (size_t i = 0; i < length && at < kResourceBlockSize; ++i, ++at) {
      patched |= block[at] != data[pos + i];
      block[at] = data[pos + i];
    }
    pos += length;
  }
  file.resize(file.size() - (cut < file.size() ? cut : file.size()));
  pristine = !patched && cut == 0;
  return file;
}

void DecodeEveryEntry(Demo& demo) {
  const WorkBuffers& b = demo.buffers;
  auto grid = std::make_unique<GridAnimationState>();
  for (int n = 0; n < kResourceCount; ++n) {
    const uint8_t* data = b.ResourceTable[n];
    const uint32_t slot = ResourceSlotSize(n);
    switch (kResourceLayout[n].kind) {
      case ResourceKind::kGridAnimation: {
        // The first steps, then a forced restart, as a scene starts it.
        for (uint32_t wanted : {0u, 1u, 2u, 0xFFFFFFFFu}) {
          uint32_t counter = wanted;
          StepGridAnimation(*grid, counter, data, slot);
        }
        break;
      }
      case ResourceKind::kHalfPicture:
      case ResourceKind::kColourPicture:
      case ResourceKind::kFullPicture: {
        const PictureResult r = UnpackPicture(demo.codec, data, slot, b.PictureBuffer, kPlaneBytes);
        FUZZ_CHECK(r.bytes_written <= kPlaneBytes);
        FUZZ_CHECK(r.stream_end <= slot);
        break;
      }
      default:
        break;  // plain bytes, read in place by the scenes
    }
  }
}

}  // namespace

bool LoadResourceBase(const std::string& path, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = "cannot open \"" + path + "\"";
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  if (bytes.size() < kResourceBlockSize) {
    error = "\"" + path + "\" is shorter than a resource block";
    return false;
  }
  Base().assign(bytes.end() - kResourceBlockSize, bytes.end());
  return true;
}

void RunResourceFileInput(const uint8_t* data, size_t size) {
  if (size == 0) return;
  FUZZ_CHECK(Base().size() == kResourceBlockSize);  // LoadResourceBase first
  bool pristine = false;
  const std::vector<uint8_t> file = FileFromInput(data, size, pristine);
  static MemoryFile* memory_file = new MemoryFile("omena.dat");
  memory_file->Write(file);

  auto pc = std::make_unique<Machine>();
  auto demo = std::make_unique<Demo>(*pc);
  pc->console().CaptureOutput(true);
  const std::string path = memory_file->Path();
  pc->files().SetResolver([path](const std::string&) { return path; });
  demo->timeline.SceneRoutine.store(&Draw01);
  demo->timeline.LayerRoutine.store(static_cast<LayerRoutineFn>(&AddPictureToLuma));

  // The startup, as the program runs it up to the music.
  if (!LoadResources(*demo)) {
    // Refused: one message, and the program ends with an error status.
    FUZZ_CHECK(file.size() < kResourceBlockSize);
    FUZZ_CHECK(pc->exited() && pc->exit_status() != 0);
    FUZZ_CHECK(pc->console().captured_errors().find("the resource file") != std::string::npos);
    return;
  }
  FUZZ_CHECK(file.size() >= kResourceBlockSize);
  const int damaged = CheckResources(*demo);
  if (pristine) FUZZ_CHECK(damaged == 0);
  FUZZ_CHECK(AllocateWarpBuffers(*demo));
  FUZZ_CHECK(BuildTables(*demo));

  DecodeEveryEntry(*demo);

  // Every run of the script: its handler is entered (the first call sets
  // the scene up) and called once more; the first run of each scene
  // routine composes one frame.
  std::vector<DrawRoutine> drawn;
  for (const TimelineRun& run : kTimelineRuns) {
    demo->timeline.TickCounter.store(run.first_tick);
    RunTimelineTick(*demo);
    if (run.ticks > 1) RunTimelineTick(*demo);
    DrawRoutine scene = demo->timeline.SceneRoutine.load();
    FUZZ_CHECK(scene != nullptr);
    if (std::find(drawn.begin(), drawn.end(), scene) != drawn.end()) continue;
    drawn.push_back(scene);
    scene(*demo);
    if (pristine) {
      // A sound file gives frames of 6-bit channels only.
      // Eight channels at a time: all of them are 0..63 when no top bits are set.
      const uint8_t* frame = demo->buffers.FrameBuffer;
      uint64_t top_bits = 0;
      for (size_t i = 0; i < kFrameBufferBytes; i += 8) {
        uint64_t word;
        std::memcpy(&word, frame + i, 8);
        top_bits |= word & 0xC0C0C0C0C0C0C0C0u;
      }
      FUZZ_CHECK(top_bits == 0);
    }
  }
}

}  // namespace swirl::fuzz
