#include "tools/swirl_tune/subcommands.h"

namespace swirl::tune {

const std::vector<Subcommand>& Subcommands() {
  static const std::vector<Subcommand> list = {
      {"trace", "print every channel's values after each music tick", RunTrace},
      {"info", "print a module's header, orders, patterns, instruments and samples", RunInfo},
      {"play", "play a module through the audio device, showing the song position", RunPlay},
      {"render", "render a module to a WAV file", RunRender},
      {"convert", "convert an XM module into an MXM module", RunConvert},
  };
  return list;
}

}  // namespace swirl::tune
