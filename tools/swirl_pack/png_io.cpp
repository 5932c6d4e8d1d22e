/*
 * Checks a file's eight signature bytes, then has libpng decode it into 8-bit rows, one byte per
 * pixel for a palette picture and three otherwise. ReadPng owns the buffers and the error sink and
 * ReadInto fills them by reference, because libpng leaves a failed call by longjmp, which runs no
 * destructors. A flag tells a refused size from a damaged file, since only the latter has the
 * file's name put before its message. For a palette picture ReadPng then works out the RGB pixels
 * from the indices.
 */
#include "tools/swirl_pack/png_io.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace swirl {
namespace {

// libpng reports errors through a callback that must not return; the message
// is kept here and the call unwinds to the setjmp of the reader or writer.
struct ErrorSink {
  std::string message;
};

// The text is copied into the sink before the jump, because libpng may have built it in a frame
// that the jump discards.
void OnError(png_structp png, png_const_charp message) {
  static_cast<ErrorSink*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

// Warnings are dropped: libpng carries on after them, and its default handler would print them on
// standard error.
void OnWarning(png_structp, png_const_charp) {}

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The messages the reading gives itself, made in frames of their own so that
// no string of theirs lives in the reading's frame, across its setjmp.
[[gnu::noinline]] bool RefuseSize(ErrorSink& sink, const PngSizeCheck& size_check, int width, int height) {
  sink.message = size_check(width, height);
  return !sink.message.empty();
}

[[gnu::noinline]] void RefuseRowLayout(ErrorSink& sink, size_t row_bytes) {
  sink.message = "unexpected row layout (" + std::to_string(row_bytes) + " bytes per row)";
}

// The reading itself, free of C++ objects with destructors between setjmp and
// longjmp: everything it fills is owned by the caller.
bool ReadInto(std::FILE* file, ErrorSink& sink, const PngSizeCheck& size_check, bool& size_refused, PngImage& image,
              std::vector<png_bytep>& rows, std::vector<uint8_t>& storage) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  if (png == nullptr) {
    sink.message = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    sink.message = "out of memory";
    return false;
  }
  // setjmp gives 0 on the first pass and 1 when OnError jumps back, so this branch is the exit for
  // every libpng error raised below; the message is already in the sink.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  // ReadPng has already consumed the signature, so libpng must be told not to look for it at the
  // current position.
  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
  png_read_info(png, info);
  const int width = static_cast<int>(png_get_image_width(png, info));
  const int height = static_cast<int>(png_get_image_height(png, info));
  // An empty std::function means no check; calling it would throw.
  if (size_check) {
    if (RefuseSize(sink, size_check, width, height)) {
      size_refused = true;
      png_destroy_read_struct(&png, &info, nullptr);
      return false;
    }
  }
  const int colour_type = png_get_color_type(png, info);
  image.width = width;
  image.height = height;
  image.indexed = colour_type == PNG_COLOR_TYPE_PALETTE;
  if (image.indexed) {
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    for (int k = 0; k < count; ++k) image.palette.push_back({colours[k].red, colours[k].green, colours[k].blue});
    png_set_packing(png);  // one index per byte
  } else {
    // Expanding brings grey below 8 bits up to 8 and turns a transparency chunk into alpha, which
    // strip_alpha then removes, so that three bytes per pixel remain.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
  }
  png_set_interlace_handling(png);
  // The row size below counts the conversions only after this call: a row 320 pixels wide then
  // takes 960 bytes as RGB, or 320 as indices.
  png_read_update_info(png, info);
  const size_t row_bytes = png_get_rowbytes(png, info);
  const size_t wanted = static_cast<size_t>(width) * (image.indexed ? 1 : 3);
  if (row_bytes != wanted) {
    RefuseRowLayout(sink, row_bytes);
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  storage.assign(row_bytes * height, 0);
  rows.resize(height);
  // The row pointers lead into `storage`, which must not be resized until the picture is read.
  for (int y = 0; y < height; ++y) rows[y] = storage.data() + row_bytes * y;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::optional<PngImage> ReadPng(const std::string& path, std::string& error, const PngSizeCheck& size_check) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = "cannot open \"" + path + "\": " + std::strerror(errno);
    return std::nullopt;
  }
  png_byte signature[8] = {};
  if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    error = "\"" + path + "\" is not a PNG file";
    return std::nullopt;
  }
  ErrorSink sink;
  PngImage image;
  std::vector<png_bytep> rows;
  std::vector<uint8_t> storage;
  bool size_refused = false;
  if (!ReadInto(file.get(), sink, size_check, size_refused, image, rows, storage)) {
    error = size_refused ? sink.message : "\"" + path + "\" cannot be read as PNG: " + sink.message;
    return std::nullopt;
  }
  if (image.indexed) {
    image.indices = std::move(storage);
    image.rgb.resize(image.indices.size() * 3);
    for (size_t i = 0; i < image.indices.size(); ++i) {
      const uint8_t k = image.indices[i];
      // An index can exceed the palette: 4-bit pixels reach 15 even when the palette has 3
      // colours. This is tested before the palette is read at that place.
      if (k >= image.palette.size()) {
        error = "\"" + path + "\": pixel " + std::to_string(i) + " names colour " + std::to_string(k) +
                " of a palette of " + std::to_string(image.palette.size());
        return std::nullopt;
      }
      std::memcpy(&image.rgb[3 * i], image.palette[k].data(), 3);
    }
  } else {
    image.rgb = std::move(storage);
  }
  return image;
}

}  // namespace swirl
