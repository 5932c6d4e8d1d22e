/*
 * Turns a command line and its failures into messages and exit statuses. ApplyStyle prepares a
 * CLI11 app, then Parse runs it and translates the exceptions CLI11 throws, using the name
 * ApplyStyle gave the app in its error lines. Work that fails after parsing ends through Fail,
 * often with a reason from SystemReason.
 */
#include "tools/cli/cli_style.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace swirl::cli {

int Fail(const std::string& program, const std::string& what, const std::string& reason) {
  if (reason.empty()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), what.c_str());
  } else {
    std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), what.c_str(), reason.c_str());
  }
  return kExitFailure;
}

std::string SystemReason(int error_number) { return std::strerror(error_number); }
// Reads errno at the moment of the call, so nothing that may change errno should run in between.
std::string SystemReason() { return SystemReason(errno); }

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

void ApplyStyle(CLI::App& app, const std::string& program) {
  app.name(program);
  app.set_version_flag("--version", program + " " + kSwirlVersion, "Print the version and exit");
  app.set_help_flag("-h,--help", "Print this help and exit");
  // CLI11 copies these defaults into an option when it is added, so options added earlier miss
  // them.
  app.option_defaults()->always_capture_default();
  app.get_formatter()->column_width(34);
}

int Parse(CLI::App& app, int argc, char** argv) {
  try {
    // The help and version exceptions derive from ParseError, so their handlers must stand before
    // the general one.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return kExitOk;
  } catch (const CLI::CallForAllHelp&) {
    std::fputs(app.help("", CLI::AppFormatMode::All).c_str(), stdout);
    return kExitOk;
  } catch (const CLI::CallForVersion&) {
    std::printf("%s\n", app.version().c_str());
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) {
      // A subcommand's own --help: CLI11 throws with the subcommand to show.
      std::fputs(app.help().c_str(), stdout);
      return kExitOk;
    }
    std::string name = app.get_name();
    std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
    std::fprintf(stderr, "Try '%s --help' for more information.\n", name.c_str());
    return kExitUsage;
  }
  // No exit status is negative, so -1 cannot be mistaken for one.
  return -1;
}

}  // namespace swirl::cli
