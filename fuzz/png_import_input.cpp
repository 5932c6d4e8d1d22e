// The PNG import of the resource file builder: a PNG file read through
// libpng and turned into the content of one entry.
//
// Input: one byte that picks the entry (modulo 50), then the PNG file. The
// chunk checksums are put right before the file is read, so that changes to
// a chunk's contents reach the reader instead of stopping at its checksum.
#include <zlib.h>

#include <string>
#include <vector>

#include "core/resource_layout.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_inputs.h"
#include "fuzz/memory_file.h"
#include "tools/swirl_pack/image_import.h"
#include "tools/swirl_pack/png_io.h"

namespace swirl::fuzz {
namespace {

uint32_t ReadBigEndian(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Walks the chunks after the 8-byte signature and writes each whole chunk's
// checksum (over its type and data).
void FixChunkChecksums(std::vector<uint8_t>& png) {
  size_t at = 8;
  while (at + 12 <= png.size()) {
    const uint32_t length = ReadBigEndian(png.data() + at);
    if (length > png.size() - at - 12) break;
    const uint32_t crc = static_cast<uint32_t>(crc32(0, png.data() + at + 4, length + 4));
    uint8_t* out = png.data() + at + 8 + length;
    out[0] = static_cast<uint8_t>(crc >> 24);
    out[1] = static_cast<uint8_t>(crc >> 16);
    out[2] = static_cast<uint8_t>(crc >> 8);
    out[3] = static_cast<uint8_t>(crc);
    at += 12 + static_cast<size_t>(length);
  }
}

}  // namespace

void RunPngImportInput(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const int entry = data[0] % kResourceCount;
  std::vector<uint8_t> png(data + 1, data + size);
  FixChunkChecksums(png);
  static MemoryFile* file = new MemoryFile("picture.png");
  file->Write(png);

  std::string error;
  const std::optional<PngImage> image = ReadPng(file->Path(), error);
  if (!image) {
    FUZZ_CHECK(!error.empty());
    return;
  }
  const size_t pixels = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
  FUZZ_CHECK(image->width >= 1 && image->width <= kMaxPngSide);
  FUZZ_CHECK(image->height >= 1 && image->height <= kMaxPngSide);
  FUZZ_CHECK(image->rgb.size() == 3 * pixels);
  if (image->indexed) {
    FUZZ_CHECK(image->indices.size() == pixels);
    FUZZ_CHECK(!image->palette.empty() && image->palette.size() <= 256);
  }
  error.clear();
  const auto imported = ImportImages(entry, {*image}, {"picture.png"}, error);
  if (!imported) FUZZ_CHECK(!error.empty());
}

}  // namespace swirl::fuzz
