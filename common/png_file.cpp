#include "common/png_file.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace swirl {
namespace {

enum class Encoded { kDone, kNoMemory, kFailed };

// The libpng work, in a frame of its own with no C++ object alive across
// its setjmp, which a longjmp could leave stale; the rows are the caller's.
// On failure errno is as the failing write left it.
Encoded Encode(std::FILE* file, int width, int height, const uint8_t* rgb, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    return Encoded::kNoMemory;
  }
  if (setjmp(png_jmpbuf(png))) {
    const int e = errno;
    png_destroy_write_struct(&png, &info);
    errno = e;
    return Encoded::kFailed;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(rgb + static_cast<size_t>(y) * width * 3);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return Encoded::kDone;
}

}  // namespace

bool WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb, std::string* error,
                 bool exclusive) {
  // Written under a temporary name and given its own at the end, so that a
  // failed write leaves neither a partial file nor a lost old one.
  const std::string part = path + ".part";
  if (exclusive && access(path.c_str(), F_OK) == 0) {
    if (error) *error = "cannot create \"" + path + "\": " + std::strerror(EEXIST);
    return false;
  }
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (file == nullptr) {
    if (error) *error = "cannot create \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  errno = 0;
  const Encoded encoded = Encode(file, width, height, rgb, rows.data());
  if (encoded != Encoded::kDone) {
    const int e = errno;
    std::fclose(file);
    std::remove(part.c_str());
    if (error) {
      *error = encoded == Encoded::kNoMemory ? "out of memory writing \"" + path + "\""
                                             : "cannot write \"" + path + "\": " + std::strerror(e != 0 ? e : EIO);
    }
    return false;
  }
  errno = 0;
  bool ok = std::fflush(file) == 0;
  ok = (std::fclose(file) == 0) && ok;
  int e = errno;
  if (ok) {
    // link() refuses an existing name: an exclusive write never replaces a file.
    ok = exclusive ? link(part.c_str(), path.c_str()) == 0 : std::rename(part.c_str(), path.c_str()) == 0;
    e = errno;
    if (exclusive || !ok) std::remove(part.c_str());
  } else {
    std::remove(part.c_str());
  }
  if (!ok && error) *error = "cannot write \"" + path + "\": " + std::strerror(e != 0 ? e : EIO);
  return ok;
}

}  // namespace swirl
