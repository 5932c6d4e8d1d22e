/*
 * Turns the content of resource entries into the bytes of their slots and checks the result by
 * decoding it. EncodeEntry first has CheckContent test sizes and value ranges, then encodes
 * according to the entry's kind; VerifyEntry decodes the stored bytes and compares them with what
 * EncodeEntry kept for that purpose. BuildResourceBlock encodes on several threads, then copies
 * and verifies on the calling thread alone. Problems travel as text, and an empty string means
 * there is none.
 */
#include "tools/swirl_pack/resource_builder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "gfx/grid_animation.h"
#include "gfx/picture_codec.h"
#include "tools/resource_encoders/colorix_image.h"
#include "tools/resource_encoders/picture_encoder.h"

namespace swirl {
namespace {

// The colour picture's 18000 bytes are 16000 of luminance and two colour grids of 1000 each. The 0
// also serves VerifyEntry as the sign that a kind is no picture.
size_t PictureBytes(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::kHalfPicture: return 16000;
    case ResourceKind::kColourPicture: return 18000;
    case ResourceKind::kFullPicture: return 64000;
    default: return 0;
  }
}

std::string Entry(int entry) { return "entry " + std::to_string(entry); }

// The first byte of pixels[from, to) above `top`, as a message; empty if none.
std::string ValueAbove(const std::vector<uint8_t>& pixels, size_t from, size_t to, int top, const char* what) {
  // The place is reported from the start of the range: a 70 at pixels[16005], with `from` 16000
  // and `top` 63, reads "red grid byte 5 is 70, above 63". Callers check the length first, since
  // `to` is not compared with it.
  for (size_t i = from; i < to; ++i) {
    if (pixels[i] > top) {
      return std::string(what) + " byte " + std::to_string(i - from) + " is " + std::to_string(pixels[i]) +
             ", above " + std::to_string(top);
    }
  }
  return {};
}

// Sorts the work so that the slowest entries (large pictures, long
// animations) start first.
int Weight(const content::EntryContent& c) {
  // An animation starts at 4 and so comes before every picture; one of 640 keyframes weighs 14. A
  // long one begun last would keep a single thread busy while the others had nothing left to do.
  if (c.kind == ResourceKind::kGridAnimation) return 4 + static_cast<int>(c.grid.frames.size() / 64);
  if (c.kind == ResourceKind::kFullPicture) return 3;
  if (c.kind == ResourceKind::kColourPicture) return 2;
  return c.kind == ResourceKind::kHalfPicture ? 1 : 0;
}

}  // namespace

// There is no default case, so that a compiler's switch warning can point out a kind without a
// name.
const char* KindName(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::kGridAnimation: return "grid animation";
    case ResourceKind::kHalfPicture: return "half-size picture";
    case ResourceKind::kColourPicture: return "colour picture";
    case ResourceKind::kFullPicture: return "full-size picture";
    case ResourceKind::kIndexedImage: return "256-colour image";
    case ResourceKind::kColourMap: return "colour map";
    case ResourceKind::kUnused: return "unused";
  }
  return "?";
}

uint32_t MaxAnimationSteps(int entry) {
  // The smallest value each animation's handlers set the StepCounter to when
  // they start it over; the record must have fewer steps than that, or the
  // start would land inside the animation instead of restarting it.
  uint32_t restart = 0;
  switch (entry) {
    case 0: restart = 21450; break;
    case 11: restart = 4262; break;
    case 28: restart = 23451; break;
    case 29: restart = 21450; break;
    case 42: restart = 23451; break;
    case 43: restart = 23451; break;
    case 44: restart = 23451; break;
    case 45: restart = 23451; break;
    default: return 0;
  }
  // For entry 11 this gives 4261, one below its restart value of 4262. Entries not listed have
  // already returned 0, as 0 - 1 would wrap to the largest unsigned value.
  return restart - 1;
}

// The cases below give only the bare problem; the entry's number and kind are put before it at the
// end.
std::string CheckContent(int entry, const content::EntryContent& c) {
  const ResourceKind kind = kResourceLayout[entry].kind;
  // Tested first, because each case reads only the fields that belong to the layout's kind.
  if (c.kind != kind) {
    return Entry(entry) + " is a " + KindName(kind) + ", but its content is a " + KindName(c.kind);
  }
  std::string problem;
  switch (kind) {
    case ResourceKind::kHalfPicture:
    case ResourceKind::kColourPicture:
    case ResourceKind::kFullPicture: {
      const size_t expected = PictureBytes(kind);
      // The length comes before the values, since ValueAbove walks fixed ranges that a shorter
      // vector would not hold.
      if (c.pixels.size() != expected) {
        problem = "has " + std::to_string(c.pixels.size()) + " pixel bytes, not " + std::to_string(expected);
      } else if (kind == ResourceKind::kHalfPicture) {
        problem = ValueAbove(c.pixels, 0, 16000, 15, "pixel");
      } else if (kind == ResourceKind::kFullPicture) {
        problem = ValueAbove(c.pixels, 0, 64000, 31, "pixel");
      } else {
        problem = ValueAbove(c.pixels, 0, 16000, 15, "luminance");
        // Each later range is tested only while no problem is known, so the first one found is the
        // one reported.
        if (problem.empty()) problem = ValueAbove(c.pixels, 16000, 17000, 63, "red grid");
        if (problem.empty()) problem = ValueAbove(c.pixels, 17000, 18000, 63, "blue grid");
      }
      break;
    }
    case ResourceKind::kGridAnimation: {
      if (c.grid.frames.empty()) problem = "has no keyframes";
      for (size_t f = 0; f < c.grid.frames.size() && problem.empty(); ++f) {
        const std::vector<uint8_t> frame(c.grid.frames[f].begin(), c.grid.frames[f].end());
        // A keyframe is 4000 bytes of luminance and two colour grids of 1000. Its luminance may
        // reach 16, where a colour picture's stops at 15.
        problem = ValueAbove(frame, 0, 4000, 16, "luminance");
        if (problem.empty()) problem = ValueAbove(frame, 4000, 5000, 63, "red grid");
        if (problem.empty()) problem = ValueAbove(frame, 5000, 6000, 63, "blue grid");
        if (!problem.empty()) problem = "keyframe " + std::to_string(f) + ": " + problem;
      }
      break;
    }
    case ResourceKind::kIndexedImage:
    case ResourceKind::kColourMap: {
      std::string error;
      // Decoded only to be checked: EncodeEntry stores the bytes of `c.image` as they are.
      const std::optional<ColoRixImage> image = ReadColoRix(c.image, &error);
      const int width = kind == ResourceKind::kIndexedImage ? 320 : 32;
      const int height = kind == ResourceKind::kIndexedImage ? 200 : 1024;
      if (!image) {
        problem = "image: " + error;
      } else if (image->width != width || image->height != height) {
        problem = "image is " + std::to_string(image->width) + "x" + std::to_string(image->height) + ", not " +
                  std::to_string(width) + "x" + std::to_string(height);
      } else if (kind == ResourceKind::kColourMap) {
        // The colour-index table may name only the 223 colours the 256-colour
        // mode shows.
        problem = ValueAbove(image->pixels, 0, image->pixels.size(), 222, "table");
      }
      break;
    }
    case ResourceKind::kUnused: break;
  }
  return problem.empty() ? std::string() : Entry(entry) + " (" + KindName(kind) + "): " + problem;
}

std::optional<EncodedEntry> EncodeEntry(int entry, const content::EntryContent& c, size_t slot,
                                        std::string& error) {
  // This also clears an old message. From here on `error` is empty exactly when an encoded entry
  // is returned, and BuildResourceBlock relies on that.
  error = CheckContent(entry, c);
  if (!error.empty()) return std::nullopt;
  EncodedEntry out;
  const ResourceKind kind = kResourceLayout[entry].kind;
  switch (kind) {
    case ResourceKind::kHalfPicture:
    case ResourceKind::kColourPicture:
    case ResourceKind::kFullPicture: {
      PictureEncodeStats stats;
      out.bytes = EncodePicture(c.pixels.data(), c.pixels.size(), &stats);
      // Kept so that VerifyEntry can compare the unpacked picture with it.
      out.pixels = c.pixels;
      out.note = std::to_string(stats.operations) + " operations, " + std::to_string(stats.palette_loads) +
                 " palette loads, " + std::to_string(stats.palette_reuses) + " reuses";
      break;
    }
    case ResourceKind::kGridAnimation: {
      // The slot size and the step limit go into the fitting itself, which may thin out the
      // keyframes or loosen the grid values; the note built below tells how far it went.
      const std::optional<FittedGridAnimation> fitted =
          FitGridAnimation(c.grid.frames, GridFitOptions{slot, MaxAnimationSteps(entry)});
      if (!fitted) {
        error = Entry(entry) + " (" + KindName(kind) + "): not even one step fits its " + std::to_string(slot) +
                "-byte slot";
        return std::nullopt;
      }
      out.bytes = fitted->record;
      out.note = std::to_string(fitted->played.size()) + " steps";
      if (fitted->keyframe_stride > 1) {
        out.note += " (every " + std::to_string(fitted->keyframe_stride) + "th of " +
                    std::to_string(c.grid.frames.size()) + " keyframes)";
      }
      if (fitted->tolerance == 0) {
        out.note += ", every grid value as its step asks";
      } else {
        // With a tolerance of 3 and 40 steps at the lower one, this reads "within 3 of what each
        // step asks (40 steps within 2)".
        out.note += ", grid values within " + std::to_string(fitted->tolerance) + " of what each step asks (" +
                    std::to_string(fitted->steps_at_lower) + " steps within " + std::to_string(fitted->tolerance - 1) +
                    ")";
      }
      if (fitted->lagging_bytes > 0) {
        out.note += "; " + std::to_string(fitted->lagging_bytes) +
                    " times a grid value reaches its step's value a step late (a value moves only so far in one step)";
      }
      // VerifyEntry plays the record against the steps in here, and Replace draws them for its
      // comparison.
      out.animation = fitted;
      break;
    }
    case ResourceKind::kIndexedImage:
    case ResourceKind::kColourMap: out.bytes = c.image; break;
    case ResourceKind::kUnused: break;
  }
  // The picture encoder is not told the slot's size, and images are taken as they come, so the
  // size is tested here. A result of 9120 bytes for a slot of 9000 is reported as 120 over; the
  // subtraction cannot wrap inside this branch.
  if (out.bytes.size() > slot) {
    error = Entry(entry) + " (" + KindName(kind) + "): " + std::to_string(out.bytes.size()) +
            " bytes do not fit its slot of " + std::to_string(slot) + " bytes (" +
            std::to_string(out.bytes.size() - slot) + " over)";
    // A picture stream is made of runs along its rows, so what shrinks it is
    // plain to say.
    if (kind == ResourceKind::kHalfPicture || kind == ResourceKind::kColourPicture || kind == ResourceKind::kFullPicture) {
      error += "; fewer levels and larger even areas make a picture smaller";
    }
    return std::nullopt;
  }
  return out;
}

// `data` is the start of the slot and the decoders get the whole slot, not the encoded length, so
// they must find the end of the stream by themselves, with the zeros after it in view.
std::string VerifyEntry(int entry, const EncodedEntry& encoded, const uint8_t* data, size_t slot) {
  const ResourceKind kind = kResourceLayout[entry].kind;
  std::string problem;
  if (const size_t expected = PictureBytes(kind)) {
    // Over a shared palette full of other values: a stream must not rely on
    // what earlier pictures loaded.
    PictureCodecState state;
    state.RunPalette.fill(0x5A);
    // One byte more than the largest picture, so that a stream running past 64000 bytes has room
    // to show it.
    std::vector<uint8_t> out(64001);
    const PictureResult r = UnpackPicture(state, data, slot, out.data(), out.size());
    // Cut to what was written, so that the comparison below also catches a wrong length.
    out.resize(r.bytes_written);
    const DecodeError check = CheckPicture(data, slot, expected);
    if (r.error != DecodeError::kNone || check != DecodeError::kNone) {
      problem = DescribeDecodeError(r.error != DecodeError::kNone ? r.error : check);
    } else if (out != encoded.pixels) {
      problem = "the picture does not unpack to its pixels";
    }
  } else if (kind == ResourceKind::kGridAnimation) {
    const GridStepResult check = CheckGridAnimation(data, slot);
    if (check.error != DecodeError::kNone) {
      problem = std::string(DescribeDecodeError(check.error)) + " at step " + std::to_string(check.step);
    } else {
      const std::vector<GridSetBytes>& played = encoded.animation->played;
      GridAnimationState state;
      uint32_t step_counter = 0xFFFFFFFFu;  // past the end: restarts at step 0
      // One round more than there are steps, to test the loop as well. With three steps, rounds 0
      // to 2 expect steps 0 to 2, and round 3, past the end, expects step 0 again. `state` is
      // carried from round to round, as in real playing.
      for (size_t s = 0; s <= played.size() && problem.empty(); ++s) {
        if (s > 0) step_counter = static_cast<uint32_t>(s);
        const GridStepResult r = StepGridAnimation(state, step_counter, data, slot);
        const size_t expect = s == played.size() ? 0 : s;  // past the end it loops
        if (r.error != DecodeError::kNone || state.GridSet != played[expect]) {
          problem = "step " + std::to_string(s) + " plays back wrong";
        }
      }
    }
  } else if (std::memcmp(data, encoded.bytes.data(), encoded.bytes.size()) != 0) {
    // Images and colour maps are stored as given, so comparing the bytes is enough for them.
    problem = "the stored bytes differ";
  }
  return problem.empty() ? std::string() : Entry(entry) + " (" + KindName(kind) + "): " + problem;
}

// On failure `error` is set and `block` is empty, but `entries` may already be filled if it was
// the final check that failed.
BuildResult BuildResourceBlock(const std::vector<content::EntryContent>& contents, int threads) {
  BuildResult result;
  if (contents.size() != static_cast<size_t>(kResourceCount)) {
    result.error = "the content has " + std::to_string(contents.size()) + " entries, not " +
                   std::to_string(kResourceCount);
    return result;
  }
  // Sized before any thread starts: each thread then writes only the elements of the entry it
  // took, so no lock is needed.
  std::vector<std::optional<EncodedEntry>> encoded(kResourceCount);
  std::vector<std::string> errors(kResourceCount);
  std::vector<int> order(kResourceCount);
  for (int n = 0; n < kResourceCount; ++n) order[n] = n;
  // Entries of equal weight keep their numeric order.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return Weight(contents[a]) > Weight(contents[b]); });
  std::atomic<int> next{0};
  auto work = [&] {
    // The atomic increment hands each position to one thread only; a thread stops when it draws a
    // number past the end.
    for (int k = next++; k < kResourceCount; k = next++) {
      const int n = order[k];
      // The last entry gets no bytes of its own, but its content is still checked.
      if (n == kResourceCount - 1) {  // shares entry 0's bytes
        encoded[n] = EncodedEntry{};
        errors[n] = CheckContent(n, contents[n]);
        continue;
      }
      encoded[n] = EncodeEntry(n, contents[n], ResourceSlotSize(n), errors[n]);
    }
  };
  std::vector<std::thread> pool;
  // The count starts at 1 because the calling thread works too: 4 means three new threads, and 1
  // or less means none.
  for (int t = 1; t < std::max(1, threads); ++t) pool.emplace_back(work);
  work();
  // The results may be read only after the joins, which also make the other threads' writes
  // visible here.
  for (std::thread& t : pool) t.join();

  // Every failing entry, by number, whatever thread met it first.
  for (int n = 0; n < kResourceCount; ++n) {
    if (!errors[n].empty()) result.error += (result.error.empty() ? "" : "\n") + errors[n];
  }
  if (!result.error.empty()) return result;
  // Zeros fill whatever an entry leaves of its slot, as Replace does when it stores a single one.
  result.block.assign(kResourceBlockSize, 0);
  for (int n = 0; n < kResourceCount; ++n) {
    // Every element has a value here: an entry without one has an error message, and any message
    // has already ended the build above.
    const EncodedEntry& e = *encoded[n];
    const size_t slot = n == kResourceCount - 1 ? 0 : ResourceSlotSize(n);
    if (!e.bytes.empty()) {  // an empty entry has no bytes to copy (and no data pointer)
      std::memcpy(result.block.data() + kResourceLayout[n].offset, e.bytes.data(), e.bytes.size());
    }
    result.entries.push_back(
        EntryReport{n, kResourceLayout[n].kind, contents[n].name, e.bytes.size(), slot, e.note});
  }
  // Checked in the finished block, each through its own slot only.
  for (int n = 0; n + 1 < kResourceCount; ++n) {
    const std::string problem =
        VerifyEntry(n, *encoded[n], result.block.data() + kResourceLayout[n].offset, ResourceSlotSize(n));
    if (!problem.empty()) {
      result.error = problem;
      // A block that failed its check is not handed on.
      result.block.clear();
      return result;
    }
  }
  return result;
}

}  // namespace swirl
