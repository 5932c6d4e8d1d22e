// The message form of cli_style.h, without the command-line parser, so that
// the code the page compiles (the authoring tools' libraries) says what the
// programs say.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "common/cli_style.h"

namespace swirl::cli {

int Fail(const std::string& program, const std::string& what, const std::string& reason) {
  if (reason.empty()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), what.c_str());
  } else {
    std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), what.c_str(), reason.c_str());
  }
  return kExitFailure;
}

int Fail(std::ostream& err, const std::string& program, const std::string& what, const std::string& reason) {
  err << program << ": " << what;
  if (!reason.empty()) err << ": " << reason;
  err << "\n";
  return kExitFailure;
}

std::string SystemReason(int error_number) { return std::strerror(error_number); }
std::string SystemReason() { return SystemReason(errno); }

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace swirl::cli
