#pragma once
// The bash completion of every program, made from the CLI11 apps that parse
// their command lines: subcommands, and the long and short options of each.
#include <string>
#include <vector>

#include "common/cli_app.h"

namespace swirl::manual {

// One script for all the programs (installed under each program's name, as
// bash-completion loads them on demand).
std::string BashCompletion(const std::vector<const CLI::App*>& programs);

}  // namespace swirl::manual
