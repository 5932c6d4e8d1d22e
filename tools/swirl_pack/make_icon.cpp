// make-icon OMENA.DAT OUT.png SIDE: the desktop icon, made by the build from
// the production's title picture (its end screen, the title in its final
// tones) scaled into a square, the picture's top and bottom rows carried on
// above and below it.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "common/cli_app.h"
#include "common/png_file.h"
#include "tools/swirl_pack/resource_builder.h"
#include "tools/swirl_pack/resource_file.h"
#include "tools/swirl_pack/resource_view.h"

namespace {

constexpr int kTitleEntry = 48;

}  // namespace

int main(int argc, char** argv) {
  namespace cli = swirl::cli;
  CLI::App app("Makes the desktop icon from the title picture of a resource file.");
  cli::ApplyStyle(app, "make-icon");
  std::string input, output;
  int side = 128;
  app.add_option("OMENA.DAT", input, "The resource file")->required();
  app.add_option("OUT.png", output, "The icon to write")->required();
  app.add_option("--side", side, "The icon's width and height")->check(cli::WholeIn(16, 512, "a size in pixels"));
  const int parsed = cli::Parse(app, argc, argv);
  if (parsed >= 0) return parsed;

  std::string error;
  const std::optional<swirl::ResourceFile> file = swirl::ReadResourceFile(input, error);
  if (!file) return cli::Fail("make-icon", error);
  const swirl::EntryView view = swirl::ViewEntry(kTitleEntry, file->Entry(kTitleEntry),
                                                 swirl::ResourceSlotSize(kTitleEntry), swirl::ViewOptions{});
  if (!view.error.empty() || view.rgb.width != 320) {
    return cli::Fail("make-icon", "the title picture does not decode", view.error);
  }
  // The picture's width fills the square; each icon pixel is the mean of
  // the picture pixels under it.
  const int height = side * 200 / 320, top = (side - height) / 2;
  std::vector<uint8_t> icon(static_cast<size_t>(side) * side * 3);
  for (int y = 0; y < side; ++y) {
    const int row = std::clamp(y - top, 0, height - 1);
    const int y0 = row * 200 / height, y1 = std::max(y0 + 1, (row + 1) * 200 / height);
    for (int x = 0; x < side; ++x) {
      const int x0 = x * 320 / side, x1 = std::max(x0 + 1, (x + 1) * 320 / side);
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int sy = y0; sy < y1; ++sy) {
          for (int sx = x0; sx < x1; ++sx) sum += view.rgb.rgb[(sy * 320 + sx) * 3 + c] & ~3;
        }
        const int count = (y1 - y0) * (x1 - x0);
        icon[(static_cast<size_t>(y) * side + x) * 3 + c] = static_cast<uint8_t>((sum + count / 2) / count);
      }
    }
  }
  if (!swirl::WritePngRgb(output, side, side, icon.data(), &error)) return cli::Fail("make-icon", error);
  return cli::kExitOk;
}
