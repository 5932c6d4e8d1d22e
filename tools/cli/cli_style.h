#pragma once
// The command-line style shared by swirl, swirl-pack, swirl-tune and
// compose-tune: CLI11 parses (so --opt=value, -- and --help work the same
// everywhere), messages read "program: what went wrong: reason", and the exit
// status says what happened.
#include <iosfwd>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "swirl_version.h"

namespace swirl::cli {

inline constexpr int kExitOk = 0;       // everything asked for was done
inline constexpr int kExitFailure = 1;  // the work failed (a file, a bad input)
inline constexpr int kExitUsage = 2;    // the command line was wrong

// Prints "program: what" or "program: what: reason" on standard error and
// gives kExitFailure, so that `return Fail(...)` ends a command.
int Fail(const std::string& program, const std::string& what, const std::string& reason = "");
// The same on `err`.
int Fail(std::ostream& err, const std::string& program, const std::string& what, const std::string& reason = "");

// The reason for a failed system call, from errno (strerror).
std::string SystemReason(int error_number);
std::string SystemReason();  // of the current errno

// A path in messages: in double quotes, so that spaces and empty names show.
std::string Quoted(const std::string& path);

// Sets up `app` in the shared style: the program name, --version printing
// "program VERSION", help on --help/-h for the app and every subcommand
// added later (call before adding subcommands), and a footer line.
void ApplyStyle(CLI::App& app, const std::string& program);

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

}  // namespace swirl::cli
