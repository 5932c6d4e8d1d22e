#include "common/png_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/output_file.h"

namespace swirl {

bool WritePngFile(const std::string& path, const PngPicture& picture, std::string* error, bool exclusive,
                  int level) {
  // Written under a temporary name and given its own at the end, so that a
  // failed write leaves neither a partial file nor a lost old one.
  const std::string part = path + "." + std::to_string(getpid()) + ".part";
  if (exclusive && access(path.c_str(), F_OK) == 0) {
    if (error) *error = "cannot create \"" + path + "\": " + std::strerror(EEXIST);
    return false;
  }
  std::vector<uint8_t> png;
  PngEncoder encoder(level);
  if (!encoder.Encode(picture, png)) {
    const char* unfit = PngEncoder::Unfit(picture, level);
    if (error) *error = "cannot write \"" + path + "\": " + (unfit != nullptr ? unfit : "out of memory");
    return false;
  }
  if (!exclusive) {
    // By the rule for whole files (platform/output_file.h): through links,
    // straight into a FIFO, and never a partial file in the old one's place.
    if (const int e = WriteWholeFile(path, png.data(), png.size()); e != 0) {
      if (error) *error = "cannot write \"" + path + "\": " + std::strerror(e);
      return false;
    }
    return true;
  }
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (file == nullptr) {
    if (error) *error = "cannot create \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  errno = 0;
  bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  ok = std::fflush(file) == 0 && ok;
  int e = errno;
  ok = (std::fclose(file) == 0) && ok;
  if (e == 0) e = errno;
  if (ok) {
    // link() refuses an existing name: an exclusive write never replaces a file.
    ok = link(part.c_str(), path.c_str()) == 0;
    e = errno;
  }
  std::remove(part.c_str());
  if (!ok && error) *error = "cannot write \"" + path + "\": " + std::strerror(e != 0 ? e : EIO);
  return ok;
}

bool WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb, std::string* error,
                 bool exclusive, int level) {
  PngPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels = rgb;
  return WritePngFile(path, picture, error, exclusive, level);
}

bool WritePngIndexed(const std::string& path, int width, int height, const uint8_t* indices,
                     const std::vector<std::array<uint8_t, 3>>& palette, std::string* error, int level) {
  PngPicture picture;
  picture.width = width;
  picture.height = height;
  picture.layout = PngPixels::kIndexed;
  picture.pixels = indices;
  picture.palette = palette.data();
  picture.colours = static_cast<int>(palette.size());
  return WritePngFile(path, picture, error, false, level);
}

}  // namespace swirl
