// swirl-tune: tools for the production's music modules.
#include <cstring>
#include <iostream>

#include "tools/swirl_tune/subcommands.h"

namespace {

void PrintUsage(std::ostream& out) {
  out << "usage: swirl-tune COMMAND [ARGS...]\n\ncommands:\n";
  for (const auto& command : swirl::tune::Subcommands()) {
    out << "  " << command.name;
    for (size_t i = std::strlen(command.name); i < 10; ++i) out << ' ';
    out << command.summary << "\n";
  }
  out << "\n'swirl-tune COMMAND --help' describes a command.\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(std::cerr);
    return 2;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(std::cout);
    return 0;
  }
  for (const auto& command : swirl::tune::Subcommands()) {
    if (name == command.name) {
      const swirl::tune::Args args(argv + 2, argv + argc);
      return command.run(args, std::cout, std::cerr);
    }
  }
  std::cerr << "swirl-tune: unknown command '" << name << "'\n\n";
  PrintUsage(std::cerr);
  return 2;
}
