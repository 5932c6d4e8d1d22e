// swirl-pack: builds, lists, extracts and edits the resource file.
#include "tools/swirl_pack/pack_commands.h"

int main(int argc, char** argv) {
  return swirl::RunSwirlPack(swirl::Arguments(argv + (argc > 0 ? 1 : 0), argv + argc));
}
