/*
 * Writes one tightly packed 8-bit RGB picture to a PNG file through libpng. libpng reports an
 * error by jumping back to the setjmp point, so a failure in any later libpng call ends in one
 * branch that frees its structures, closes the file and gives false.
 */
#include "host/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace swirl {

bool WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb, std::string* error,
                 bool exclusive) {
  std::FILE* file = std::fopen(path.c_str(), exclusive ? "wbx" : "wb");
  if (file == nullptr) {
    if (error) *error = "cannot create \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    if (error) *error = "out of memory writing \"" + path + "\"";
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  // The row table is built before this point, so a jump back here does not skip its construction
  // and the return still frees it.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    if (error) *error = "cannot write \"" + path + "\"";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  // Only pointers are stored, no pixels copied: at width 320, row 2 starts at byte 1920.
  for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(rgb + static_cast<size_t>(y) * width * 3);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes can still fail to reach the disk here; fclose stands left of && so that it runs
  // even after a failed flush.
  bool ok = std::fflush(file) == 0;
  ok = (std::fclose(file) == 0) && ok;
  if (!ok && error) *error = "cannot write \"" + path + "\"";
  return ok;
}

}  // namespace swirl
