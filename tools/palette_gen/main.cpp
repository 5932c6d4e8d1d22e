// swirl-palette-gen: computes the 256-colour mode's palette and colour-index
// table and writes them as the C++ source of PaletteImage, as a binary
// ColoRIX image, or both.
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/palette_gen/image_writer.h"
#include "tools/palette_gen/palette_design.h"

namespace {

constexpr const char* kUsage =
    "usage: swirl-palette-gen [--source FILE.cpp] [--image FILE.rix] [--report]\n"
    "  --source FILE  write the C++ source that defines PaletteImage\n"
    "  --image FILE   write the same 33,546 bytes as a binary RIX3 image\n"
    "  --report       print the palette's mapping error (colour differences)\n";

void PrintFigures(const char* what, const swirl::ErrorFigures& f, bool colour) {
  std::printf("%-36s mean %6.3f  max %6.3f at ", what, f.mean, f.max);
  // Unpacks the 18-bit colour number r * 4096 + g * 64 + b. For example 260032 gives red 63, green
  // 31 and blue 0. Red needs no mask because nothing lies above its six bits.
  if (colour) {
    std::printf("(%d, %d, %d)\n", f.worst >> 12, (f.worst >> 6) & 63, f.worst & 63);
  } else {
    std::printf("key %d\n", f.worst);
  }
}

// The flag passed with each set of figures must match how its `worst` was filled: false where it
// holds a key, true where it holds a packed colour. The weighted figure has a mean only, so it is
// printed without a maximum.
void PrintReport(const swirl::MappingReport& r) {
  PrintFigures("keys (2v+1), delta E 94:", r.keys, false);
  PrintFigures("keys (2v+1), delta E*ab 76:", r.keys76, false);
  std::printf("%-36s mean %6.3f\n", "keys weighted by imagery, delta E 94:", r.weighted_mean);
  PrintFigures("all frame colours, delta E 94:", r.frame_colours, true);
  PrintFigures("all frame colours, delta E*ab 76:", r.frame_colours76, true);
  std::printf("fixed keys whose nearest entry is another one: %d of 3\n", r.fixed_keys_nearest_elsewhere);
}

}  // namespace

int main(int argc, char** argv) {
  std::string source_path, image_path;
  bool report = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A path option standing last has no value to take, so it falls through to the error branch
    // below and ends with status 2.
    if ((arg == "--source" || arg == "--image") && i + 1 < argc) {
      (arg == "--source" ? source_path : image_path) = argv[++i];
    } else if (arg == "--report") {
      report = true;
    } else if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "swirl-palette-gen: unknown or incomplete option '%s'\n%s", argv[i], kUsage);
      return 2;
    }
  }
  // An empty path means that output was not asked for. With no output and no report there is
  // nothing to do, so this stops before the costly fit.
  if (source_path.empty() && image_path.empty() && !report) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  // The fit runs once, so both files and the report describe the same design.
  const swirl::PaletteDesign design = swirl::DesignPalette();
  const std::vector<uint8_t> image = swirl::BuildPaletteImage(design);
  std::string error;
  // The empty-path test comes first, so WriteFile is called only for a requested file. A failure
  // here ends the run with status 1 before the binary image is written.
  if (!source_path.empty() && !swirl::WriteFile(source_path, swirl::PaletteImageSource(image), error)) {
    std::fprintf(stderr, "swirl-palette-gen: %s\n", error.c_str());
    return 1;
  }
  // Building the string from iterators keeps the zero bytes of the image, which a C string would
  // end at.
  if (!image_path.empty() &&
      !swirl::WriteFile(image_path, std::string(image.begin(), image.end()), error)) {
    std::fprintf(stderr, "swirl-palette-gen: %s\n", error.c_str());
    return 1;
  }
  if (report) PrintReport(swirl::MeasureMapping(design));
  return 0;
}
