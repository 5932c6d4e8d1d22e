// What the subcommands share: error messages and number arguments.
#include "tools/swirl_pack/pack_commands.h"

#include <cstdio>

namespace swirl {

int Fail(const std::string& text) {
  std::fprintf(stderr, "swirl-pack: %s\n", text.c_str());
  return 1;
}

}  // namespace swirl
