// swirl-pack: builds, lists, extracts and edits the resource file.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/swirl_pack/pack_commands.h"

namespace {

constexpr const char* kUsage =
    "usage: swirl-pack COMMAND [ARGS...]\n"
    "\n"
    "Builds and edits the resource file (\"omena.dat\"): 50 resources, each at its\n"
    "fixed offset in a block of 1,939,887 bytes.\n"
    "\n"
    "commands:\n"
    "  build -o FILE             encode the production's content into FILE\n"
    "  list FILE                 every entry with its kind, bytes used and slot\n"
    "  extract FILE DIR          every entry as PNG, as it is seen, and a contact sheet\n"
    "  replace FILE ENTRY PNG... encode pictures into one entry of FILE\n"
    "\n"
    "'swirl-pack COMMAND --help' describes each command.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = argv[1];
  const swirl::Arguments args(argv + 2, argv + argc);
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "build") return swirl::BuildCommand(args);
  if (command == "list") return swirl::ListCommand(args);
  if (command == "extract") return swirl::ExtractCommand(args);
  if (command == "replace") return swirl::ReplaceCommand(args);
  std::fprintf(stderr, "swirl-pack: unknown command \"%s\"\n\n%s", command.c_str(), kUsage);
  return 2;
}
