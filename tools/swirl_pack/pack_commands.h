#pragma once
// The subcommands of swirl-pack. Each takes the arguments after its name and
// gives the process exit status: 0 done, 1 failed (with a message on
// standard error), 2 wrong usage.
#include <string>
#include <vector>

namespace swirl {

using Arguments = std::vector<std::string>;

int BuildCommand(const Arguments& args);
int ListCommand(const Arguments& args);
int ExtractCommand(const Arguments& args);
int ReplaceCommand(const Arguments& args);

// Prints "swirl-pack: <text>" on standard error and gives 1.
int Fail(const std::string& text);

}  // namespace swirl
