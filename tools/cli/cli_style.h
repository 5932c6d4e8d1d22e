#pragma once
// The command-line style shared by swirl, swirl-pack, swirl-tune and
// compose-tune: CLI11 parses (so --opt=value, -- and --help work the same
// everywhere), messages read "program: what went wrong: reason", and the exit
// status says what happened.
#include <string>

#include <CLI/CLI.hpp>

#include "swirl_version.h"

namespace swirl::cli {

inline constexpr int kExitOk = 0;       // everything asked for was done
inline constexpr int kExitFailure = 1;  // the work failed (a file, a bad input)
inline constexpr int kExitUsage = 2;    // the command line was wrong

// Prints "program: what" or "program: what: reason" on standard error and
// gives kExitFailure, so that `return Fail(...)` ends a command.
int Fail(const std::string& program, const std::string& what, const std::string& reason = "");

// The reason for a failed system call, from errno (strerror).
std::string SystemReason(int error_number);
std::string SystemReason();  // of the current errno

// A path in messages: in double quotes, so that spaces and empty names show.
std::string Quoted(const std::string& path);

// Sets up `app` in the shared style: the program name, --version printing
// "program VERSION", help on --help/-h for the app and every subcommand
// added later (call before adding subcommands), and a footer line.
void ApplyStyle(CLI::App& app, const std::string& program);

// Parses argv. Gives -1 to go on; otherwise the exit status to return at
// once: kExitOk after --help or --version (printed on standard output),
// kExitUsage after a usage error (one line naming the option or argument,
// then a pointer to --help, on standard error).
int Parse(CLI::App& app, int argc, char** argv);

}  // namespace swirl::cli
