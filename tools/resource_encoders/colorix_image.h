#pragma once
// ColoRIX images: a 10-byte header ("RIX3", width and height as 16-bit
// little-endian, palette type, storage type), a 768-byte palette of 256 red,
// green, blue entries of 0..63, then the pixels row by row, one byte each.
// The 256-colour images and the colour-map images of the resource file are
// stored this way.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace swirl {

inline constexpr size_t kColoRixHeaderBytes = 10;
inline constexpr size_t kColoRixPaletteBytes = 768;
inline constexpr uint8_t kColoRixVgaPalette = 0xAF;  // palette type: 256-colour VGA palette
inline constexpr uint8_t kColoRixPlain = 0;          // storage type: pixels stored uncompressed

using ColoRixPalette = std::array<uint8_t, kColoRixPaletteBytes>;

struct ColoRixImage {
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t palette_type = kColoRixVgaPalette;
  uint8_t storage_type = kColoRixPlain;
  ColoRixPalette palette{};
  std::vector<uint8_t> pixels;  // width x height palette indices
};

// The file bytes of `image`, or nothing (with `error` set) when the pixel
// count does not match the size or a palette value lies above 63.
std::optional<std::vector<uint8_t>> WriteColoRix(const ColoRixImage& image, std::string* error = nullptr);

// Reads the bytes of a plain ColoRIX image; nothing (with `error` set) when
// the signature, the storage type, the palette or the length is wrong.
std::optional<ColoRixImage> ReadColoRix(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

}  // namespace swirl
