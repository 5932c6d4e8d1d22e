#pragma once
// PNG encoding in memory: the file's chunks written here (signature, IHDR,
// PLTE for a palette picture, one IDAT, IEND, each with its CRC), the
// picture's rows compressed by libdeflate. Every PNG swirl and its tools
// write goes through this encoder.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct libdeflate_compressor;

namespace swirl {

// Compression levels: 0 stores the rows as they are, 1 is the fastest
// compression, 12 the smallest.
inline constexpr int kPngLevelStored = 0;
inline constexpr int kPngLevelSmallest = 12;
// The default: on the show's frames about three times as fast as zlib's
// level 6, for files within 1 % of its size (see docs/performance.md).
inline constexpr int kPngLevelDefault = 4;

// Pictures larger than this each way are refused, as the reader does.
inline constexpr int kPngMaxSide = 8192;

// How a picture's pixels are laid out in memory, row after row with no gap.
enum class PngPixels : uint8_t {
  kRgb,      // 3 bytes a pixel: red, green, blue
  kBgr,      // 3 bytes a pixel: blue, green, red; written as RGB
  kIndexed,  // 1 byte a pixel: an index into the palette
};

struct PngPicture {
  int width = 0;
  int height = 0;
  PngPixels layout = PngPixels::kRgb;
  const uint8_t* pixels = nullptr;
  // For kIndexed: the colours (red, green, blue), 1 to 256 of them.
  const std::array<uint8_t, 3>* palette = nullptr;
  int colours = 0;
};

class PngEncoder {
 public:
  // `level` from kPngLevelStored to kPngLevelSmallest (with any other, every
  // Encode fails).
  explicit PngEncoder(int level = kPngLevelDefault);
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  // The whole file for `picture` in `out` (replacing what it held). False
  // when the picture is unfit (below) or memory runs out.
  bool Encode(const PngPicture& picture, std::vector<uint8_t>& out);

  int level() const { return level_; }

  // Why `picture` cannot be encoded at `level`, or null when it can.
  static const char* Unfit(const PngPicture& picture, int level);

 private:
  int level_;
  libdeflate_compressor* compressor_ = nullptr;
  std::vector<uint8_t> rows_;  // the filtered rows, each after its filter byte
};

// Whether `level` is one PngEncoder takes.
constexpr bool IsPngLevel(int level) { return level >= kPngLevelStored && level <= kPngLevelSmallest; }

}  // namespace swirl
