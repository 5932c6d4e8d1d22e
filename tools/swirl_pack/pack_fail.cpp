// swirl-pack's message form, apart from its command line, so that the code
// that replaces an entry says the same wherever it is compiled.
#include <cstdio>
#include <string>

#include "common/cli_style.h"
#include "tools/swirl_pack/pack_commands.h"

namespace swirl {

int Fail(const std::string& text) {
  std::fprintf(stderr, "swirl-pack: %s\n", text.c_str());
  return cli::kExitFailure;
}

}  // namespace swirl
