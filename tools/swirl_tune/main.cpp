// swirl-tune: tools for the production's music modules.
#include <csignal>
#include <iostream>

#include "tools/swirl_tune/subcommands.h"

int main(int argc, char** argv) {
  // A file that reaches the size limit is a write that fails and says so,
  // as a full disk is; the old output is then kept.
  std::signal(SIGXFSZ, SIG_IGN);
  const swirl::tune::Args args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int status = swirl::tune::Main(args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
