/*
 * Brings a picture to a wanted size without distorting it: it is scaled until it covers the
 * target, centred, and the overhang is cut off. The scaled picture is never stored; each output
 * pixel is traced back to a block of source pixels and takes their average. `said` describes the
 * change and stays empty when the size already matched.
 */
#include "tools/swirl_pack/image_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace swirl {

PngImage FitImage(const PngImage& image, int width, int height, std::string& said) {
  said.clear();
  if (image.width == width && image.height == height) return image;
  // The larger ratio leaves no gap: 100x50 to 320x200 gives max(3.2, 4) = 4, a 400x200 picture,
  // and 40 columns cut from each side.
  const double scale = std::max(static_cast<double>(width) / image.width, static_cast<double>(height) / image.height);
  const int scaled_w = std::max(width, static_cast<int>(std::lround(image.width * scale)));
  const int scaled_h = std::max(height, static_cast<int>(std::lround(image.height * scale)));
  const int left = (scaled_w - width) / 2, top = (scaled_h - height) / 2;
  PngImage out;
  out.width = width;
  out.height = height;
  out.rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    // The source rows and columns under this output pixel of the scaled picture.
    const double y0 = (y + top) / scale, y1 = (y + top + 1) / scale;
    const int sy0 = std::min(image.height - 1, static_cast<int>(y0));
    // At least one row is taken, so `n` below is never zero; when enlarging, neighbouring output
    // pixels often share one source pixel.
    const int sy1 = std::max(sy0 + 1, std::min(image.height, static_cast<int>(std::ceil(y1))));
    for (int x = 0; x < width; ++x) {
      const double x0 = (x + left) / scale, x1 = (x + left + 1) / scale;
      const int sx0 = std::min(image.width - 1, static_cast<int>(x0));
      const int sx1 = std::max(sx0 + 1, std::min(image.width, static_cast<int>(std::ceil(x1))));
      int sum[3] = {0, 0, 0};
      for (int sy = sy0; sy < sy1; ++sy) {
        for (int sx = sx0; sx < sx1; ++sx) {
          const uint8_t* p = &image.rgb[(static_cast<size_t>(sy) * image.width + sx) * 3];
          for (int c = 0; c < 3; ++c) sum[c] += p[c];
        }
      }
      const int n = (sy1 - sy0) * (sx1 - sx0);
      uint8_t* q = &out.rgb[(static_cast<size_t>(y) * width + x) * 3];
      // Adding half of `n` rounds to nearest: a sum of 7 over 2 pixels gives 4.
      for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
    }
  }
  char text[200];
  int n = std::snprintf(text, sizeof text, "scaled %dx%d by %.3g to %dx%d", image.width, image.height, scale, scaled_w,
                        scaled_h);
  if (n > 0 && scaled_w > width) {
    n += std::snprintf(text + n, sizeof text - n, " and cut %d columns from the left, %d from the right", left,
                       scaled_w - width - left);
  } else if (n > 0 && scaled_h > height) {
    n += std::snprintf(text + n, sizeof text - n, " and cut %d rows from the top, %d from the bottom", top,
                       scaled_h - height - top);
  }
  said = text;
  return out;
}

}  // namespace swirl
