/*
 * Builds the parser for one required argument, which CLI11 writes straight into the caller's
 * options, so these must outlive the parse.
 */
#include "tools/compose_tune/command_line.h"

#include "common/cli_app.h"

namespace swirl::compose {

std::unique_ptr<CLI::App> MakeComposeTuneApp(ComposeTuneOptions& options) {
  auto app = std::make_unique<CLI::App>(
      "Composes the production's tune and writes it as an XM module (version 0x0104), which any\n"
      "tracker opens and 'swirl-tune convert' turns into the tune.dat the production plays.\n"
      "The same program always writes the same bytes.");
  cli::ApplyStyle(*app, "compose-tune");
  // A name without leading dashes makes this a positional argument.
  app->add_option("OUT.xm", options.output, "The XM file to write")->required();
  return app;
}

}  // namespace swirl::compose
