/*
 * Turns the stored bytes of an entry into an RGB picture and a thumbnail, and lays the thumbnails
 * out on one sheet. ViewEntry picks the path by the entry's kind: picture streams are unpacked and
 * then doubled, composed or added onto black, indexed images go through their palette, and an
 * animation is played through to draw its middle step. Composed frames are drawn in a set of work
 * buffers kept per thread, and each result is copied out before the next drawing overwrites them.
 * Decoding trouble is noted in the view's error while whatever could be decoded is still drawn,
 * and the sheet marks such entries.
 */
#include "tools/swirl_pack/resource_view.h"

#include <algorithm>
#include <cstring>

#include "common/bitmap_font.h"
#include "gfx/additive_blends.h"
#include "gfx/compose_frame.h"
#include "gfx/grid_animation.h"
#include "gfx/picture_codec.h"
#include "gfx/upscalers.h"
#include "tools/resource_encoders/colorix_image.h"
#include "tools/swirl_pack/layer_embedding.h"
#include "tools/swirl_pack/resource_builder.h"
#include "warp/lerp_cube.h"

namespace swirl {
namespace {

constexpr int kWidth = 320, kHeight = 200, kPixels = kWidth * kHeight;
constexpr int kThumbWidth = 160, kThumbHeight = 100;

// The work buffers of one composed frame, laid out as the production carves
// them where it matters (the Backdrop's three Planes back to back).
class Layers {
 public:
  // The regions add up to 704,000 bytes. The three planes start at 192000, 256000 and 320000; the
  // middle one gets no pointer here, but its 64,000 bytes must stay between the other two.
  // PicturePlane takes the last 128,000, from 576000 on.
  Layers() : storage_(192000 + 192000 + 64000 * 3 + 128000, 0), cube_(kLerpCubeBytes) {
    uint8_t* at = storage_.data();
    buffers_.FrameBuffer = at;
    buffers_.RedPlane = at + 192000;
    buffers_.BluePlane = at + 192000 + 128000;
    buffers_.LumaPlane = at + 384000;
    buffers_.WidenScratch = at + 448000;
    buffers_.PictureBuffer = at + 512000;
    buffers_.PicturePlane = at + 576000;
    BuildLerpCube(cube_.data());
  }
  const LayerBuffers& buffers() const { return buffers_; }

  // The result points at this object's colour state and blend table, so it must not outlive the
  // object; the colour state carries over from one frame to the next.
  ComposeInputs Inputs(int32_t colour_phase) {
    ComposeInputs in;
    in.colour = &colour_;
    in.colour_phase = colour_phase;
    in.lerp_cube = cube_.data();
    return in;
  }

  RgbImage Frame() const {
    RgbImage out{kWidth, kHeight, std::vector<uint8_t>(kPixels * 3)};
    for (int p = 0; p < kPixels; ++p) {
      // The frame stores each pixel with red last, so the channels are swapped on the way out.
      // Times 4 takes the top 6-bit value, 63, to 252.
      out.rgb[3 * p] = static_cast<uint8_t>(buffers_.FrameBuffer[3 * p + 2] * 4);
      out.rgb[3 * p + 1] = static_cast<uint8_t>(buffers_.FrameBuffer[3 * p + 1] * 4);
      out.rgb[3 * p + 2] = static_cast<uint8_t>(buffers_.FrameBuffer[3 * p] * 4);
    }
    return out;
  }

 private:
  // buffers_ holds raw pointers into this vector, so it must keep the size the constructor gave
  // it: a reallocation would leave them all dangling.
  std::vector<uint8_t> storage_;
  std::vector<uint8_t> cube_;
  LayerBuffers buffers_;
  ColourState colour_;
};

RgbImage Grey(const uint8_t* plane, int scale) {
  RgbImage out{kWidth, kHeight, std::vector<uint8_t>(kPixels * 3)};
  for (int p = 0; p < kPixels; ++p) {
    // The clamp stops bright values from wrapping to dark ones: at scale 4, 63 gives 252, while 64
    // would give 256 and is held at 255.
    const auto v = static_cast<uint8_t>(std::min(255, plane[p] * scale));
    out.rgb[3 * p] = out.rgb[3 * p + 1] = out.rgb[3 * p + 2] = v;
  }
  return out;
}

// Half size by averaging each 2x2 block.
RgbImage Halve(const RgbImage& in) {
  RgbImage out{in.width / 2, in.height / 2, std::vector<uint8_t>(static_cast<size_t>(in.width / 2) * (in.height / 2) * 3)};
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        auto at = [&](int dx, int dy) { return in.rgb[((2 * y + dy) * in.width + 2 * x + dx) * 3 + c]; };
        // Adding 2 rounds to the nearest value: 1, 2, 2, 2 sum to 7 and give 2, where plain
        // division would give 1. The sum is an int, so four bytes cannot overflow it.
        out.rgb[(y * out.width + x) * 3 + c] = static_cast<uint8_t>((at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) / 4);
      }
    }
  }
  return out;
}

// Any picture scaled to fit 160x100 by nearest pixels (for the colour maps).
RgbImage Fit(const RgbImage& in, int width, int height) {
  RgbImage out{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Multiplying before dividing keeps the source position inside the picture: for a width of
      // 32 shown at 160, x = 159 gives 159 * 32 / 160 = 31, the last column.
      const int sx = x * in.width / width, sy = y * in.height / height;
      std::memcpy(&out.rgb[(y * width + x) * 3], &in.rgb[(sy * in.width + sx) * 3], 3);
    }
  }
  return out;
}

// Pixels that fall outside `dst` are skipped one by one, so a picture may hang over any edge, and
// x0 and y0 may be negative.
void Blit(RgbImage& dst, const RgbImage& src, int x0, int y0) {
  for (int y = 0; y < src.height; ++y) {
    if (y0 + y < 0 || y0 + y >= dst.height) continue;
    for (int x = 0; x < src.width; ++x) {
      if (x0 + x < 0 || x0 + x >= dst.width) continue;
      std::memcpy(&dst.rgb[((y0 + y) * dst.width + x0 + x) * 3], &src.rgb[(y * src.width + x) * 3], 3);
    }
  }
}

// Unpacks a picture stream with a fresh shared palette, as a picture that
// relies on nothing loaded before it decodes.
std::vector<uint8_t> Unpack(const uint8_t* data, size_t slot, size_t expected, std::string& error) {
  PictureCodecState state;
  // Room for the largest picture whatever `expected` is, and zeroed, so a stream that breaks off
  // leaves the rest black and callers can still read a full picture's bytes.
  std::vector<uint8_t> out(64000, 0);
  const PictureResult r = UnpackPicture(state, data, slot, out.data(), out.size());
  const DecodeError check = CheckPicture(data, slot, expected);
  // A decoding failure is named first; CheckPicture adds what a clean decode can miss, measured
  // against the expected size. On success `error` is left as it was.
  if (r.error != DecodeError::kNone) {
    error = DescribeDecodeError(r.error);
  } else if (check != DecodeError::kNone) {
    error = DescribeDecodeError(check);
  }
  return out;
}

IndexedImage Indexed(const ColoRixImage& image) {
  IndexedImage out{image.width, image.height, image.pixels, {}};
  // All 256 colours are filled in, so any byte in the pixels is a valid index and ToRgb and
  // Swatches can look colours up without a bounds check.
  for (int k = 0; k < 256; ++k) {
    out.palette.push_back({static_cast<uint8_t>(image.palette[3 * k] * 4),
                           static_cast<uint8_t>(image.palette[3 * k + 1] * 4),
                           static_cast<uint8_t>(image.palette[3 * k + 2] * 4)});
  }
  return out;
}

RgbImage ToRgb(const IndexedImage& image) {
  RgbImage out{image.width, image.height, std::vector<uint8_t>(image.indices.size() * 3)};
  for (size_t i = 0; i < image.indices.size(); ++i) std::memcpy(&out.rgb[3 * i], image.palette[image.indices[i]].data(), 3);
  return out;
}

// The 256 colours as a 16x16 grid of swatches, 160x100.
RgbImage Swatches(const IndexedImage& image) {
  RgbImage out{kThumbWidth, kThumbHeight, std::vector<uint8_t>(kThumbWidth * kThumbHeight * 3)};
  for (int y = 0; y < kThumbHeight; ++y) {
    for (int x = 0; x < kThumbWidth; ++x) {
      // Swatches are 10 pixels wide and 6 or 7 high, as 100 rows do not divide by 16. At x = 25, y
      // = 50 the column is 2 and the row 8, so colour 130 is shown.
      const int k = (y * 16 / kThumbHeight) * 16 + x * 16 / kThumbWidth;
      std::memcpy(&out.rgb[(y * kThumbWidth + x) * 3], image.palette[k].data(), 3);
    }
  }
  return out;
}

void ViewAnimation(const uint8_t* data, size_t slot, const ViewOptions& options, EntryView& view) {
  std::vector<std::array<uint8_t, kGridSetBytes>> steps;
  PlayGridAnimation(
      data, slot,
      [&](uint32_t, const uint8_t* grid) {
        steps.emplace_back();
        // The grid handed to the callback is gone once it returns, so each step is copied. All are
        // kept because the middle one is known only when the play has ended.
        std::memcpy(steps.back().data(), grid, kGridSetBytes);
      },
      view.error);
  // With no step played, `rgb` stays empty and ViewEntry falls back to a flat thumbnail.
  if (steps.empty()) return;
  view.rgb = DrawGridStep(steps[steps.size() / 2].data(), options.colour_phase);
  if (options.embed_values && options.colour_phase == kTrueColourPhase) {
    EmbedLayerValues(steps[steps.size() / 2].data(), 80, view.rgb.rgb.data());
  }
}

}  // namespace

// One set of work buffers per thread, kept: building the blend table costs
// more than composing a frame.
Layers& SharedLayers() {
  thread_local Layers layers;
  return layers;
}

RgbImage DrawColourPicture(const uint8_t* picture, int32_t colour_phase) {
  Layers& layers = SharedLayers();
  // ComposePictureFrame takes its picture from PictureBuffer, so the bytes go there first;
  // `picture` must hold at least 18,000.
  std::memcpy(layers.buffers().PictureBuffer, picture, 18000);
  ComposePictureFrame(layers.buffers(), LayerRoutine{}, layers.Inputs(colour_phase));
  return layers.Frame();
}

RgbImage DrawGridStep(const uint8_t* grid_set, int32_t colour_phase) {
  Layers& layers = SharedLayers();
  ComposeGridFrame(layers.buffers(), grid_set, LayerRoutine{}, layers.Inputs(colour_phase));
  return layers.Frame();
}

uint32_t PlayGridAnimation(const uint8_t* data, size_t slot,
                           const std::function<void(uint32_t, const uint8_t*)>& step, std::string& error) {
  const GridStepResult check = CheckGridAnimation(data, slot);
  if (check.error != DecodeError::kNone) {
    error = std::string(DescribeDecodeError(check.error)) + " at step " + std::to_string(check.step);
    // These two errors leave no step table to walk. After any other error the play goes on, so the
    // steps that do decode can still be shown.
    if (check.error == DecodeError::kNoSteps || check.error == DecodeError::kStepTableOutside) return 0;
  }
  const uint32_t steps = slot >= 4 ? static_cast<uint32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                                           static_cast<uint32_t>(data[3]) << 24)
                                   : 0;
  GridAnimationState state;
  uint32_t counter = 0xFFFFFFFFu;  // past the end: restarts at step 0
  for (uint32_t s = 0; s < steps; ++s) {
    // The first call keeps the out-of-range counter and so starts at step 0; later calls name
    // their step. Three steps are played with 0xFFFFFFFF, 1 and 2 and reported as 0, 1 and 2.
    if (s > 0) counter = s;
    const GridStepResult r = StepGridAnimation(state, counter, data, slot);
    // Only the first error is kept, so one already found by the check above is not replaced by a
    // later step's.
    if (r.error != DecodeError::kNone && error.empty()) {
      error = std::string(DescribeDecodeError(r.error)) + " at step " + std::to_string(s);  // applied as far as it decodes
    }
    // `state` must live through the whole loop, as each step is applied to the grid the one before
    // it left; the callback gets a copy, valid only during the call.
    const std::array<uint8_t, kGridSetBytes> grid = state.GridSet;
    step(s, grid.data());
  }
  return steps;
}

EntryView ViewEntry(int entry, const uint8_t* data, size_t slot, const ViewOptions& options) {
  EntryView view;
  const ResourceKind kind = kResourceLayout[entry].kind;
  switch (kind) {
    case ResourceKind::kHalfPicture: {
      Layers layers;
      const std::vector<uint8_t> pixels = Unpack(data, slot, 16000, view.error);
      // The 16,000 values of a 160x100 picture become the 64,000 of a 320x200 plane.
      UpscaleHalfPlane(pixels.data(), layers.buffers().WidenScratch, layers.buffers().PicturePlane);
      view.rgb = Grey(layers.buffers().PicturePlane, 4);
      break;
    }
    case ResourceKind::kColourPicture: {
      const std::vector<uint8_t> pixels = Unpack(data, slot, 18000, view.error);
      view.rgb = DrawColourPicture(pixels.data(), options.colour_phase);
      if (options.embed_values && options.colour_phase == kTrueColourPhase) {
        EmbedLayerValues(pixels.data(), 160, view.rgb.rgb.data());
      }
      break;
    }
    case ResourceKind::kFullPicture: {
      // Added onto a black backdrop at the overlay's full strength.
      const std::vector<uint8_t> pixels = Unpack(data, slot, 64000, view.error);
      const std::vector<uint8_t> black(192000, 0);
      std::vector<uint8_t> frame(192000);
      AddPlaneOverBackdrop(pixels.data(), black.data(), 0, frame.data());
      std::vector<uint8_t> plane(kPixels);
      // The frame has three bytes per pixel; the first of them serves as the grey level.
      for (int p = 0; p < kPixels; ++p) plane[p] = frame[3 * p];
      view.rgb = Grey(plane.data(), 4);
      break;
    }
    case ResourceKind::kIndexedImage:
    case ResourceKind::kColourMap: {
      const size_t bytes = kind == ResourceKind::kIndexedImage ? 64778 : 33546;
      std::vector<uint8_t> raw(data, data + std::min(slot, bytes));
      std::optional<ColoRixImage> image = ReadColoRix(raw, &view.error);
      if (!image) {
        // The program does not read the header: show the palette and the
        // pixels where they lie.
        if (raw.size() < bytes) break;
        // The image can be drawn after all, so the error is dropped; left in place, it would make
        // the contact sheet label the entry DAMAGED.
        view.error.clear();
        image = ColoRixImage{};
        image->width = kind == ResourceKind::kIndexedImage ? 320 : 32;
        image->height = kind == ResourceKind::kIndexedImage ? 200 : 1024;
        // The mask keeps six bits, so that Indexed can multiply by 4 within a byte: 255 becomes 63
        // and then 252.
        for (size_t k = 0; k < kColoRixPaletteBytes; ++k) image->palette[k] = raw[10 + k] & 63;
        image->pixels.assign(raw.begin() + 778, raw.end());
      }
      view.has_indexed = true;
      view.indexed = Indexed(*image);
      view.rgb = ToRgb(view.indexed);
      // Set before the general choice below, which fills only an empty thumbnail.
      if (kind == ResourceKind::kColourMap) view.thumbnail = Swatches(view.indexed);
      break;
    }
    case ResourceKind::kGridAnimation: ViewAnimation(data, slot, options, view); break;
    case ResourceKind::kUnused: break;
  }
  if (view.thumbnail.rgb.empty()) {
    if (view.rgb.width == kWidth && view.rgb.height == kHeight) {
      view.thumbnail = Halve(view.rgb);
    } else if (!view.rgb.rgb.empty()) {
      view.thumbnail = Fit(view.rgb, kThumbWidth, kThumbHeight);
    } else {
      // Level 24 is a little lighter than the sheet's background of 16, so an entry with nothing
      // to show still appears as a cell.
      view.thumbnail = RgbImage{kThumbWidth, kThumbHeight, std::vector<uint8_t>(kThumbWidth * kThumbHeight * 3, 24)};
    }
  }
  return view;
}

// views[n] must be the view of entry n, as kind and label are looked up by position. Fifty views
// make 5 rows of 164x116 cells, a sheet of 1644x584.
RgbImage ContactSheet(const std::vector<EntryView>& views) {
  constexpr int kColumns = 10, kGap = 4, kLabel = 12;
  const int count = static_cast<int>(views.size());
  const int rows = (count + kColumns - 1) / kColumns;
  const int cell_w = kThumbWidth + kGap, cell_h = kThumbHeight + kLabel + kGap;
  RgbImage sheet{kColumns * cell_w + kGap, rows * cell_h + kGap,
                 std::vector<uint8_t>(static_cast<size_t>(kColumns * cell_w + kGap) * (rows * cell_h + kGap) * 3, 16)};
  // Indexed by the numeric value of ResourceKind, so the order must follow that enum, and a new
  // kind needs its tag here.
  static const char* kTags[] = {"ANIMATION", "HALF", "COLOUR", "FULL", "IMAGE", "MAP", "UNUSED"};
  for (int n = 0; n < count; ++n) {
    // Entry 23 falls in column 3 of row 2, at x = 4 + 3 * 164 = 496 and y = 4 + 2 * 116 = 236.
    const int x = kGap + (n % kColumns) * cell_w, y = kGap + (n / kColumns) * cell_h;
    Blit(sheet, views[n].thumbnail, x, y);
    const ResourceKind kind = kResourceLayout[n].kind;
    std::string label = std::to_string(n) + " " + kTags[static_cast<int>(kind)];
    if (kind == ResourceKind::kUnused) label = std::to_string(n) + " SHARES 0";
    if (!views[n].error.empty()) label += " DAMAGED";
    const uint8_t white[3] = {230, 230, 230}, red[3] = {255, 80, 80};
    // The text starts 3 pixels below the thumbnail, inside the 12-pixel strip each cell reserves
    // for it.
    DrawText(sheet.rgb.data(), sheet.width, sheet.height, x + 1, y + kThumbHeight + 3, label,
             views[n].error.empty() ? white : red);
  }
  return sheet;
}

}  // namespace swirl
