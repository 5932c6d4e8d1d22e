/*
 * Converts images between the ColoRixImage struct and ColoRIX file bytes, in both directions. Each
 * direction checks its input step by step, and the first failed check stores a message through the
 * shared helper and returns nothing, so a caller never gets a partial result. The writer stores
 * the palette and storage types as given, while the reader accepts only plain storage.
 */
#include "tools/resource_encoders/colorix_image.h"

#include <algorithm>
#include <cstring>

namespace swirl {
namespace {

// A null `error` means the caller wants no text. The callers here ignore the false result and
// return nullopt themselves.
bool Fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

}  // namespace

std::optional<std::vector<uint8_t>> WriteColoRix(const ColoRixImage& image, std::string* error) {
  // Widening before the multiplication matters: both sizes would otherwise be promoted to int, and
  // 65535 x 65535 is 4,294,836,225, too large for a 32-bit int.
  const size_t pixels = static_cast<size_t>(image.width) * image.height;
  if (image.pixels.size() != pixels) {
    Fail(error, "a " + std::to_string(image.width) + "x" + std::to_string(image.height) + " image needs " +
                    std::to_string(pixels) + " pixels, not " + std::to_string(image.pixels.size()));
    return std::nullopt;
  }
  // Palette channels are 6-bit levels. The reported byte position divided by 3 gives the entry:
  // byte 301 is the green of entry 100.
  const auto high = std::find_if(image.palette.begin(), image.palette.end(), [](uint8_t v) { return v > 63; });
  if (high != image.palette.end()) {
    Fail(error, "palette value " + std::to_string(*high) + " at byte " +
                    std::to_string(high - image.palette.begin()) + " is above 63");
    return std::nullopt;
  }
  // Sized exactly up front, so the fixed offsets and copies below stay in range. A 320x200 image
  // takes 10 + 768 + 64,000 = 64,778 bytes.
  std::vector<uint8_t> out(kColoRixHeaderBytes + kColoRixPaletteBytes + pixels);
  std::memcpy(out.data(), "RIX3", 4);
  // Low byte first: a height of 1024 (0x0400) is stored as 0x00, 0x04.
  out[4] = static_cast<uint8_t>(image.width & 0xFF);
  out[5] = static_cast<uint8_t>(image.width >> 8);
  out[6] = static_cast<uint8_t>(image.height & 0xFF);
  out[7] = static_cast<uint8_t>(image.height >> 8);
  out[8] = image.palette_type;
  out[9] = image.storage_type;
  std::copy(image.palette.begin(), image.palette.end(), out.begin() + kColoRixHeaderBytes);
  std::copy(image.pixels.begin(), image.pixels.end(), out.begin() + kColoRixHeaderBytes + kColoRixPaletteBytes);
  return out;
}

std::optional<ColoRixImage> ReadColoRix(const std::vector<uint8_t>& bytes, std::string* error) {
  // Must come first: the signature, header and palette reads below rely on these 778 bytes being
  // there.
  if (bytes.size() < kColoRixHeaderBytes + kColoRixPaletteBytes) {
    Fail(error, "too short for a header and a palette (" + std::to_string(bytes.size()) + " bytes)");
    return std::nullopt;
  }
  if (std::memcmp(bytes.data(), "RIX3", 4) != 0) {
    Fail(error, "no \"RIX3\" signature");
    return std::nullopt;
  }
  ColoRixImage image;
  image.width = static_cast<uint16_t>(bytes[4] | bytes[5] << 8);
  image.height = static_cast<uint16_t>(bytes[6] | bytes[7] << 8);
  image.palette_type = bytes[8];
  image.storage_type = bytes[9];
  // Checked before the length, because one byte per pixel holds only for plain storage.
  if (image.storage_type != kColoRixPlain) {
    Fail(error, "storage type " + std::to_string(image.storage_type) + " is not plain pixels");
    return std::nullopt;
  }
  const size_t pixels = static_cast<size_t>(image.width) * image.height;
  // The length must match exactly, so both truncated files and trailing bytes are refused. A width
  // or height of zero passes with exactly 778 bytes and gives no pixels.
  if (bytes.size() != kColoRixHeaderBytes + kColoRixPaletteBytes + pixels) {
    Fail(error, "a " + std::to_string(image.width) + "x" + std::to_string(image.height) + " image takes " +
                    std::to_string(kColoRixHeaderBytes + kColoRixPaletteBytes + pixels) + " bytes, not " +
                    std::to_string(bytes.size()));
    return std::nullopt;
  }
  std::copy_n(bytes.begin() + kColoRixHeaderBytes, kColoRixPaletteBytes, image.palette.begin());
  const auto high = std::find_if(image.palette.begin(), image.palette.end(), [](uint8_t v) { return v > 63; });
  if (high != image.palette.end()) {
    Fail(error, "palette value " + std::to_string(*high) + " is above 63");
    return std::nullopt;
  }
  // The length check above ensures that the remaining bytes number exactly width x height.
  image.pixels.assign(bytes.begin() + kColoRixHeaderBytes + kColoRixPaletteBytes, bytes.end());
  return image;
}

}  // namespace swirl
