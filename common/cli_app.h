#pragma once
// Reading a command line in the shared style: CLI11 parses, so --opt=value,
// -- and --help work the same in every program.
#include <iosfwd>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "common/cli_style.h"

namespace swirl::cli {

// Sets up `app` in the shared style: the program name, --version printing
// "program VERSION", help on --help/-h for the app and every subcommand
// added later (call before adding subcommands), and a footer line.
void ApplyStyle(CLI::App& app, const std::string& program);

// How help and the manual pages show an option's value: its name ("N",
// "on|off"; a long list of choices as the option's name in capitals, the
// choices then in the notes) and the notes that follow its description:
// the range ("1 to 41"), the choices, and the default where the description
// does not tell it ("0 to 12; default 4"). Empty for a flag.
struct ValueWords {
  std::string value;
  std::string notes;
};
ValueWords DescribeValue(const CLI::Option& opt);

// Gives every subcommand of `app` its own --version (call after adding them).
void AddVersionToSubcommands(CLI::App& app);

// Parses argv. Gives -1 to go on; otherwise the exit status to return at
// once: kExitOk after --help or --version (printed on standard output),
// kExitUsage after a usage error (one line naming the option or argument,
// then a pointer to --help, on standard error).
int Parse(CLI::App& app, int argc, char** argv);

// The same for `args` (the arguments after the program's name), with help
// and version on `out` and usage errors on `err`. A usage error inside a
// subcommand is told in the subcommand's name ("swirl-tune render: ...").
int Parse(CLI::App& app, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The name of the deepest subcommand the command line chose, after the
// program's: "swirl-tune render".
std::string ChosenName(const CLI::App& app);

// Checks for options: a whole number from `low` to `high`, told as
// "takes <what> from <low> to <high>" ("an order position").
CLI::Validator WholeIn(long long low, long long high, const std::string& what);
// A decimal number (digits and at most one point) above 0 and at most `high`.
CLI::Validator SecondsUpTo(double high);
// A decimal number (digits and at most one point) from `low` to `high`,
// told as "takes a number from <low> to <high>". "nan", "inf", "1e3" and
// "0x10" are refused: a range check alone lets NaN through.
CLI::Validator DecimalIn(double low, double high);

}  // namespace swirl::cli
