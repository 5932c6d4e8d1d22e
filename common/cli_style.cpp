#include "common/cli_app.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <ostream>

namespace swirl::cli {

ValueWords DescribeValue(const CLI::Option& opt) {
  ValueWords words;
  if (opt.get_type_size_max() == 0) return words;
  // CLI11's type name carries its checks: "N:INT in [1 - 41]", "TEXT:{on,off}".
  const std::string type = opt.get_type_name();
  const size_t colon = type.find(':');
  words.value = type.substr(0, colon);
  if (colon != std::string::npos) {
    const size_t brace = type.find('{', colon);
    const size_t close = type.find('}', colon);
    if (brace != std::string::npos && close != std::string::npos) {
      std::string choices = type.substr(brace + 1, close - brace - 1);
      for (char& c : choices) c = c == ',' ? '|' : c;
      if (choices.size() <= 24) {
        words.value = choices;
      } else {
        words.value.clear();
        for (const char c : opt.get_lnames().empty() ? opt.get_name() : opt.get_lnames().front()) {
          words.value += static_cast<char>(c == '-' ? '_' : std::toupper(static_cast<unsigned char>(c)));
        }
        words.notes = choices;
      }
    }
    const size_t in = type.find(" in [", colon);
    const size_t end = type.find(']', colon);
    if (in != std::string::npos && end != std::string::npos) {
      std::string range = type.substr(in + 5, end - in - 5);
      if (const size_t dash = range.find(" - "); dash != std::string::npos) range.replace(dash, 3, " to ");
      words.notes += (words.notes.empty() ? "" : "; ") + range;
    }
  }
  // A default told in the description, or of a required value, is not repeated.
  const std::string fallback = opt.get_default_str();
  if (!fallback.empty() && fallback != "[]" && !opt.get_required() &&
      opt.get_description().find("default") == std::string::npos) {
    words.notes += (words.notes.empty() ? "default " : "; default ") + fallback;
  }
  return words;
}

namespace {

// Help in the manual pages' words: "--threads N" and "(1 to 256)" after the
// description, rather than CLI11's "N:INT in [1 - 256]=0"; a positional by
// its name alone; the options one excludes or needs left to the message
// that refuses them.
class HelpFormatter final : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* opt) const override {
    if (opt->get_positional()) return opt->get_expected_max() == CLI::detail::expected_max_vector_size ? " ..." : "";
    const ValueWords words = DescribeValue(*opt);
    if (words.value.empty()) return "";
    return " " + words.value + (opt->get_expected_max() == CLI::detail::expected_max_vector_size ? " ..." : "");
  }
  std::string make_option_desc(const CLI::Option* opt) const override {
    const ValueWords words = DescribeValue(*opt);
    if (opt->get_positional() || words.notes.empty()) return opt->get_description();
    return opt->get_description() + " (" + words.notes + ")";
  }
};

}  // namespace

void ApplyStyle(CLI::App& app, const std::string& program) {
  app.formatter(std::make_shared<HelpFormatter>());
  app.name(program);
  app.set_version_flag("--version", program + " " + kSwirlVersion, "Print the version and exit");
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.option_defaults()->always_capture_default();
  app.get_formatter()->column_width(34);
}

void AddVersionToSubcommands(CLI::App& app) {
  const std::string version = app.version();
  for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
    sub->set_version_flag("--version", version, "Print the version and exit");
    AddVersionToSubcommands(*sub);
  }
}

std::string ChosenName(const CLI::App& app) {
  std::string name = app.get_name();
  const CLI::App* at = &app;
  for (;;) {
    const std::vector<CLI::App*> chosen = at->get_subcommands();
    if (chosen.empty()) break;
    at = chosen.front();
    name += " " + at->get_name();
  }
  return name;
}

namespace {

// Whether any option of `app` or of its subcommands is named `name`
// ("--loop", "-o").
bool KnownOption(const CLI::App& app, const std::string& name) {
  if (app.get_option_no_throw(name) != nullptr) return true;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    if (KnownOption(*sub, name)) return true;
  }
  return false;
}

// The first word before "--" that looks like an option and that no option
// of the program has, or "".
std::string UnknownOption(const CLI::App& app, const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg.size() < 2 || arg[0] != '-' || (arg[1] >= '0' && arg[1] <= '9') || arg[1] == '.') continue;
    std::string name = arg.substr(0, arg.find('='));
    if (name.size() > 2 && name[1] != '-') name = name.substr(0, 2);  // -ovalue
    if (!KnownOption(app, name)) return arg.substr(0, arg.find('='));
  }
  return "";
}

// "1.000000" as "1".
std::string Number(const std::string& text) {
  char out[32];
  std::snprintf(out, sizeof out, "%.15g", std::strtod(text.c_str(), nullptr));
  return out;
}

// CLI11's messages in the programs' own words: a word it found no place
// for as an unknown option or an unexpected argument, a value out of range
// with the range it takes.
std::string Reworded(const std::string& what) {
  for (const char* lead : {"The following argument was not expected: ", "The following arguments were not expected: "}) {
    if (what.rfind(lead, 0) != 0) continue;
    const std::string extras = what.substr(std::string(lead).size());
    const std::string first = extras.substr(0, extras.find(' '));
    if (first.size() > 1 && first[0] == '-') return "unknown option " + first;
    return "unexpected argument " + Quoted(first);
  }
  const size_t value = what.find("Value ");
  const size_t range = what.find(" not in range ");
  const size_t to = what.rfind(" to ");
  if (value != std::string::npos && range != std::string::npos && to != std::string::npos && to > range) {
    const std::string given = what.substr(value + 6, range - value - 6);
    const std::string low = what.substr(range + 14, to - range - 14);
    const std::string high = what.substr(to + 4);
    return what.substr(0, value) + "takes a number from " + Number(low) + " to " + Number(high) + ", not " +
           Quoted(given);
  }
  return what;
}

}  // namespace

int Parse(CLI::App& app, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // A word where a command is due that names none: said as such, rather
  // than as a missing command.
  const std::vector<CLI::App*> commands = app.get_subcommands([](CLI::App*) { return true; });
  if (!commands.empty() && !args.empty() && !args.front().empty() && args.front()[0] != '-') {
    bool known = false;
    for (const CLI::App* c : commands) known |= c->check_name(args.front());
    if (!known) {
      err << app.get_name() << ": unknown command " << Quoted(args.front()) << "\n";
      err << "Try '" << app.get_name() << " --help' for more information.\n";
      return kExitUsage;
    }
  }
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kExitOk;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    return kExitOk;
  } catch (const CLI::CallForVersion&) {
    out << app.version() << "\n";
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) {
      // A subcommand's own --help: the help of the chosen subcommand.
      out << app.help();
      return kExitOk;
    }
    const std::string name = ChosenName(app);
    // A missing argument or command is said after a wrong option, which is
    // the likelier mistake ("swirl-tune --bogus").
    const std::string unknown = dynamic_cast<const CLI::RequiredError*>(&e) != nullptr ? UnknownOption(app, args) : "";
    err << name << ": " << (unknown.empty() ? Reworded(e.what()) : "unknown option " + unknown) << "\n";
    err << "Try '" << name << " --help' for more information.\n";
    return kExitUsage;
  }
  return -1;
}

int Parse(CLI::App& app, int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int status = Parse(app, args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}

bool MayWriteOutput(const std::string& path, bool overwrite, std::string* error) {
  struct stat info;
  // A folder is refused later, where it is written; a FIFO or a device is
  // written straight into and replaces nothing.
  if (overwrite || path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return true;
  if (error != nullptr) *error = Quoted(path) + " already exists; add --overwrite (or -y) to replace it";
  return false;
}

CLI::Validator WholeIn(long long low, long long high, const std::string& what) {
  const std::string wanted = what + " from " + std::to_string(low) + " to " + std::to_string(high);
  return CLI::Validator(
      [low, high, wanted](std::string& text) -> std::string {
        if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) {
          return "takes " + wanted + ", not \"" + text + "\"";
        }
        const long long v = std::strtoll(text.c_str(), nullptr, 10);
        if (v < low || v > high) return "takes " + wanted + ", not " + text;
        return {};
      },
      "", "");
}

namespace {

// Whether `text` is digits with at most one point, and some digit.
bool PlainDecimal(const std::string& text) {
  int points = 0, digits = 0;
  for (char c : text) {
    if (c == '.') {
      ++points;
    } else if (c >= '0' && c <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  return text.size() <= 16 && points <= 1 && digits > 0;
}

}  // namespace

CLI::Validator DecimalIn(double low, double high) {
  char range[64];
  std::snprintf(range, sizeof range, "a number from %g to %g", low, high);
  const std::string wanted = range;
  return CLI::Validator(
      [low, high, wanted](std::string& text) -> std::string {
        const double v = PlainDecimal(text) ? std::strtod(text.c_str(), nullptr) : 0;
        if (!PlainDecimal(text) || !(v >= low && v <= high)) return "takes " + wanted + ", not \"" + text + "\"";
        return {};
      },
      "", "");
}

CLI::Validator SecondsUpTo(double high) {
  char top[32];
  std::snprintf(top, sizeof top, "%g", high);
  const std::string wanted = std::string("a length in seconds above 0 and at most ") + top;
  return CLI::Validator(
      [high, wanted](std::string& text) -> std::string {
        // Digits with at most one point, so that "1e3", "inf" and "0x10" are refused.
        const double v = PlainDecimal(text) ? std::strtod(text.c_str(), nullptr) : 0;
        if (!PlainDecimal(text) || !(v > 0) || v > high) {
          return "takes " + wanted + ", not \"" + text + "\"";
        }
        return {};
      },
      "", "");
}

}  // namespace swirl::cli
