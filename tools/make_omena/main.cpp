// swirl-make-omena: writes a complete resource file in which every entry
// holds a valid resource of its kind at its fixed offset, then checks the
// file by decoding every resource with the production's own decoders.
//
//   swirl-make-omena OUTPUT [--verbose]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/resource_layout.h"
#include "gfx/grid_animation.h"
#include "gfx/picture_codec.h"
#include "tools/make_omena/synthetic_content.h"
#include "tools/resource_encoders/grid_animation_encoder.h"
#include "tools/resource_encoders/picture_encoder.h"

namespace swirl {
namespace {

struct Built {
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> decoded;          // what a picture must unpack to
  std::vector<GridSetBytes> frames;      // what an animation must play
  std::string note;
};

size_t PictureBytes(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::kHalfPicture: return 16000;
    case ResourceKind::kColourPicture: return 18000;
    case ResourceKind::kFullPicture: return 64000;
    default: return 0;
  }
}

// The picture at the most levels (16, 8, 4, 2) whose stream fits the slot.
bool BuildPicture(int entry, ResourceKind kind, size_t slot, Built& out) {
  for (int levels : {16, 8, 4, 2}) {
    std::vector<uint8_t> pixels;
    if (kind == ResourceKind::kHalfPicture) pixels = MakeHalfPicture(entry, levels);
    if (kind == ResourceKind::kColourPicture) pixels = MakeColourPicture(entry, levels);
    if (kind == ResourceKind::kFullPicture) pixels = MakeFullPicture(entry, levels);
    std::vector<uint8_t> stream = EncodePicture(pixels.data(), pixels.size());
    if (stream.size() <= slot) {
      out.bytes = std::move(stream);
      out.decoded = std::move(pixels);
      out.note = std::to_string(levels) + " levels";
      return true;
    }
  }
  return false;
}

// The longest plasma loop (up to 240 steps) that fits the slot; a calmer
// plasma if even short loops do not.
bool BuildAnimation(int entry, size_t slot, Built& out) {
  for (int amplitude = 5; amplitude >= 1; --amplitude) {
    for (int steps = 240; steps >= 8; steps = steps * 5 / 6) {
      std::vector<GridSetBytes> frames = MakePlasmaFrames(entry, steps, amplitude);
      const auto record = EncodeGridAnimation(frames);
      if (record && record->size() <= slot) {
        out.bytes = *record;
        out.frames = std::move(frames);
        out.note = std::to_string(steps) + " steps";
        return true;
      }
    }
  }
  return false;
}

bool CheckAnimation(const Built& built, size_t slot_room, std::string& problem) {
  const GridStepResult check = CheckGridAnimation(built.bytes.data(), slot_room);
  if (check.error != DecodeError::kNone) {
    problem = std::string(DescribeDecodeError(check.error)) + " at step " + std::to_string(check.step);
    return false;
  }
  GridAnimationState state;
  uint32_t step_counter = 21450;  // any value past the end restarts at step 0
  for (size_t s = 0; s <= built.frames.size(); ++s) {
    if (s > 0) step_counter = static_cast<uint32_t>(s);
    const GridStepResult r = StepGridAnimation(state, step_counter, built.bytes.data(), slot_room);
    const size_t expect = s == built.frames.size() ? 0 : s;  // past the end it loops
    if (r.error != DecodeError::kNone || state.GridSet != built.frames[expect]) {
      problem = "step " + std::to_string(s) + " plays back wrong";
      return false;
    }
  }
  return true;
}

int Run(const char* path, bool verbose) {
  std::vector<uint8_t> block(kResourceBlockSize, 0);
  size_t used = 0;
  for (int entry = 0; entry < kResourceCount; ++entry) {
    const ResourceEntry& layout = kResourceLayout[entry];
    if (entry == kResourceCount - 1) continue;  // shares entry 0's bytes
    const size_t slot = ResourceSlotSize(entry);
    Built built;
    bool ok = true;
    switch (layout.kind) {
      case ResourceKind::kGridAnimation: ok = BuildAnimation(entry, slot, built); break;
      case ResourceKind::kHalfPicture:
      case ResourceKind::kColourPicture:
      case ResourceKind::kFullPicture: ok = BuildPicture(entry, layout.kind, slot, built); break;
      case ResourceKind::kIndexedImage: built.bytes = MakeIndexedImage(entry); break;
      case ResourceKind::kColourMap: built.bytes = MakeColourMap(); break;
      case ResourceKind::kUnused: break;
    }
    if (!ok || built.bytes.size() > slot) {
      std::fprintf(stderr, "swirl-make-omena: entry %d does not fit its %zu-byte slot\n", entry, slot);
      return 1;
    }
    std::memcpy(block.data() + layout.offset, built.bytes.data(), built.bytes.size());
    used += built.bytes.size();

    // Check what the file now holds, through the production's decoders and
    // with only the slot's bytes visible, as the program will see them.
    const uint8_t* at = block.data() + layout.offset;
    std::string problem;
    if (layout.kind == ResourceKind::kGridAnimation) {
      Built stored = built;
      stored.bytes.assign(at, at + slot);
      ok = CheckAnimation(stored, slot, problem);
    } else if (const size_t expected = PictureBytes(layout.kind)) {
      PictureCodecState state;
      state.RunPalette.fill(0x5A);  // a stream must not rely on earlier pictures
      std::vector<uint8_t> out(64000);
      const PictureResult r = UnpackPicture(state, at, slot, out.data(), out.size());
      out.resize(r.bytes_written);
      ok = r.error == DecodeError::kNone && out == built.decoded &&
           CheckPicture(at, slot, expected) == DecodeError::kNone;
      if (!ok) problem = "picture does not unpack to its pixels";
    }
    if (!ok) {
      std::fprintf(stderr, "swirl-make-omena: entry %d: %s\n", entry, problem.c_str());
      return 1;
    }
    if (verbose) {
      std::printf("entry %2d: %7zu of %7zu bytes %s\n", entry, built.bytes.size(), slot, built.note.c_str());
    }
  }

  const std::string temporary = std::string(path) + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "swirl-make-omena: cannot create %s\n", temporary.c_str());
    return 1;
  }
  const bool written = std::fwrite(block.data(), 1, block.size(), file) == block.size();
  if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), path) != 0) {
    std::fprintf(stderr, "swirl-make-omena: cannot write %s\n", path);
    std::remove(temporary.c_str());
    return 1;
  }
  std::printf("swirl-make-omena: wrote %s (%u bytes, %zu in resources)\n", path,
              static_cast<unsigned>(block.size()), used);
  return 0;
}

}  // namespace
}  // namespace swirl

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--verbose") != 0)) {
    std::fprintf(stderr, "usage: swirl-make-omena OUTPUT [--verbose]\n");
    return 2;
  }
  return swirl::Run(argv[1], argc == 3);
}
