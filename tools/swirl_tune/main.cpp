// swirl-tune: tools for the production's music modules.
#include <iostream>

#include "tools/swirl_tune/subcommands.h"

int main(int argc, char** argv) {
  const swirl::tune::Args args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int status = swirl::tune::Main(args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
