#pragma once
// The subcommands of swirl-tune. Each takes the arguments after its name and
// returns the process exit status: 0 done, 1 the module or a file was
// refused, 2 the command line was wrong.
#include <iosfwd>
#include <string>
#include <vector>

namespace swirl::tune {

using Args = std::vector<std::string>;

int RunTrace(const Args& args, std::ostream& out, std::ostream& err);
int RunInfo(const Args& args, std::ostream& out, std::ostream& err);
int RunPlay(const Args& args, std::ostream& out, std::ostream& err);
int RunRender(const Args& args, std::ostream& out, std::ostream& err);
int RunConvert(const Args& args, std::ostream& out, std::ostream& err);

struct Subcommand {
  const char* name;
  const char* summary;
  int (*run)(const Args& args, std::ostream& out, std::ostream& err);
};

// In the order the help lists them.
const std::vector<Subcommand>& Subcommands();

}  // namespace swirl::tune
