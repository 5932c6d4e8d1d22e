#include "tools/swirl_tune/subcommands.h"

namespace swirl::tune {

const std::vector<Subcommand>& Subcommands() {
  static const std::vector<Subcommand> list = {
      {"trace", "print every channel's values after each music tick", RunTrace},
      {"info", "print a module's header, orders, patterns, instruments and samples", RunInfo},
  };
  return list;
}

}  // namespace swirl::tune
