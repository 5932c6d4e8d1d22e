// swirl-palette-gen: computes the 256-colour mode's palette and colour-index
// table and writes them as the C++ source of PaletteImage, as a binary
// ColoRIX image, or both.
#include <cstdio>
#include <string>

#include "common/cli_app.h"
#include "tools/palette_gen/image_writer.h"
#include "tools/palette_gen/palette_design.h"

namespace {

void PrintFigures(const char* what, const swirl::ErrorFigures& f, bool colour) {
  std::printf("%-36s mean %6.3f  max %6.3f at ", what, f.mean, f.max);
  if (colour) {
    // Undoes the packing r * 4096 + g * 64 + b: 260032 gives 63, 31, 0. Red needs no mask because
    // the number stays below 64 * 4096.
    std::printf("(%d, %d, %d)\n", f.worst >> 12, (f.worst >> 6) & 63, f.worst & 63);
  } else {
    std::printf("key %d\n", f.worst);
  }
}

void PrintReport(const swirl::MappingReport& r) {
  PrintFigures("keys (2v+1), delta E 94:", r.keys, false);
  PrintFigures("keys (2v+1), delta E*ab 76:", r.keys76, false);
  std::printf("%-36s mean %6.3f\n", "keys weighted by imagery, delta E 94:", r.weighted_mean);
  PrintFigures("all frame colours, delta E 94:", r.frame_colours, true);
  PrintFigures("all frame colours, delta E*ab 76:", r.frame_colours76, true);
  // MapKeys pins these three keys whatever the distance, so a count above 0 is a possible outcome
  // of a good run, not a failure.
  std::printf("fixed keys whose nearest entry is another one: %d of 3\n", r.fixed_keys_nearest_elsewhere);
}

}  // namespace

int main(int argc, char** argv) {
  namespace cli = swirl::cli;
  CLI::App app("Computes the 256-colour mode's palette and colour-index table.");
  cli::ApplyStyle(app, "swirl-palette-gen");
  std::string source_path, image_path;
  bool report = false;
  app.add_option("--source", source_path, "Write the C++ source that defines PaletteImage")->type_name("FILE.cpp");
  app.add_option("--image", image_path, "Write the same 33,546 bytes as a binary RIX3 image")->type_name("FILE.rix");
  app.add_flag("--report", report, "Print the palette's mapping error (colour differences)");
  // CLI11 runs this after filling the variables it captures by reference, so a command line that
  // asks for no output is rejected before the palette is fitted.
  app.callback([&] {
    if (source_path.empty() && image_path.empty() && !report) {
      throw CLI::ValidationError("nothing to do", "give --source, --image or --report");
    }
  });
  const int parsed = cli::Parse(app, argc, argv);
  // Only a negative result lets the run go on; 0 ends it too, as a success.
  if (parsed >= 0) return parsed;

  const swirl::PaletteDesign design = swirl::DesignPalette();
  const std::vector<uint8_t> image = swirl::BuildPaletteImage(design);
  std::string error;
  // A failure here skips the image and the report; a failure below leaves the source already
  // written.
  if (!source_path.empty() && !swirl::WriteFile(source_path, swirl::PaletteImageSource(image), error)) {
    return cli::Fail("swirl-palette-gen", error);
  }
  // The iterator pair keeps zero bytes; a C string would end after five, at the header's first
  // zero.
  if (!image_path.empty() && !swirl::WriteFile(image_path, std::string(image.begin(), image.end()), error)) {
    return cli::Fail("swirl-palette-gen", error);
  }
  if (report) PrintReport(swirl::MeasureMapping(design));
  return 0;
}
