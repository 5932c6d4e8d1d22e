#pragma once
// The command-line style shared by swirl, swirl-pack, swirl-tune and
// compose-tune: messages read "program: what went wrong: reason", and the
// exit status says what happened. The parsing itself is in cli_app.h (CLI11,
// a heavy header, included only where a command line is read).
#include <iosfwd>
#include <string>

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

// Whether an output may be written at `path`: it does not exist yet, is no
// plain file (a FIFO or a device, written straight into), or `overwrite`
// (-y, --overwrite) was given. Gives false with `error` set
// (""path" already exists; add --overwrite (or -y) to replace it").
bool MayWriteOutput(const std::string& path, bool overwrite, std::string* error);

}  // namespace swirl::cli
