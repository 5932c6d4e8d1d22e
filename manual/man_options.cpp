/*
 * Renders CLI11 options as roff and puts them into a page template. FillManPage finds the marking
 * line and replaces it with the text of ManOptions, which goes by option group or by subcommand.
 * Both ways end in OptionEntry. Text taken from the app passes through Roff, while macros and font
 * changes are added around it afterwards.
 */
#include "manual/man_options.h"

#include <vector>

namespace swirl::manual {

namespace {

// A CLI11 flag takes no value, so its type size is 0 and its term gets no value word.
bool IsFlag(const CLI::Option& opt) { return opt.get_type_size_max() == 0; }

// "--start-tick T", "-o, --output FILE", "--loop".
std::string OptionTerm(const CLI::Option& opt) {
  std::string names;
  for (const std::string& s : opt.get_snames()) names += (names.empty() ? "" : ", ") + std::string("-") + s;
  for (const std::string& l : opt.get_lnames()) names += (names.empty() ? "" : ", ") + std::string("--") + l;
  // Names are escaped before the font changes go round them; Roff over the whole term would turn
  // the backslash of \fB into \e.
  std::string term = "\\fB" + Roff(names) + "\\fR";
  if (!IsFlag(opt)) term += " \\fI" + Roff(cli::DescribeValue(opt).value) + "\\fR";
  return term;
}

// The description "Output file" with the notes "default: a" becomes "Output file (default: a)."
// with the full stop added if missing. The .TP macro takes the next line as the term and what
// follows as its text, so each must stay on one line.
std::string OptionEntry(const CLI::Option& opt) {
  std::string text = opt.get_description();
  const std::string notes = cli::DescribeValue(opt).notes;
  if (!notes.empty()) text += " (" + notes + ")";
  if (!text.empty() && text.back() != '.') text += '.';
  return ".TP\n" + OptionTerm(opt) + "\n" + Roff(text) + "\n";
}

// Positionals without a long name, options with a short name alone and hidden options are left
// out.
std::vector<const CLI::Option*> NamedOptions(const CLI::App& app) {
  return app.get_options([](const CLI::Option* o) { return !o->get_lnames().empty() && !o->get_group().empty(); });
}

// The options of `app`, under ".SS" headings by group (`heading` names the
// group a program gives none).
std::string Grouped(const CLI::App& app, const std::string& own_group) {
  // Groups keep the order in which the options first name them.
  std::vector<std::string> groups;
  const std::vector<const CLI::Option*> options = NamedOptions(app);
  for (const CLI::Option* o : options) {
    bool seen = false;
    for (const std::string& g : groups) seen = seen || g == o->get_group();
    if (!seen) groups.push_back(o->get_group());
  }
  // The program's own options (--help, --version) last.
  for (size_t i = 0; i < groups.size(); ++i) {
    // "Options" is the group CLI11 gives by default: {"Options", "Sound"} becomes {"Sound",
    // "Options"}.
    if (groups[i] == "Options") {
      groups.erase(groups.begin() + static_cast<long>(i));
      groups.push_back("Options");
      break;
    }
  }
  std::string text;
  for (const std::string& group : groups) {
    text += ".SS " + Roff(group == "Options" ? own_group : group) + "\n";
    for (const CLI::Option* o : options) {
      if (o->get_group() == group) text += OptionEntry(*o);
    }
  }
  return text;
}

// "swirl-tune render MODULE" with its positionals.
std::string CommandLine(const CLI::App& app, const std::string& program) {
  std::string line = program + " " + app.get_name();
  for (const CLI::Option* o : app.get_options([](const CLI::Option* opt) { return opt->get_positional(); })) {
    line += " " + o->get_name();
  }
  return line;
}

}  // namespace

std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else if (c == '\n') {
      out += ' ';
    } else {
      out += c;
    }
  }
  // The zero-width \& keeps the character from starting the line. Testing the first character is
  // enough, as newlines have become spaces.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string ManOptions(const CLI::App& app) {
  const std::vector<const CLI::App*> commands = app.get_subcommands([](const CLI::App*) { return true; });
  if (commands.empty()) return ".SH OPTIONS\n" + Grouped(app, "Other");
  std::string text = ".SH OPTIONS\n";
  for (const CLI::App* command : commands) {
    text += ".SS " + Roff(CommandLine(*command, app.get_name())) + "\n";
    for (const CLI::Option* o : NamedOptions(*command)) text += OptionEntry(*o);
  }
  text += ".SS " + Roff(app.get_name() + " without a command") + "\n";
  for (const CLI::Option* o : NamedOptions(app)) text += OptionEntry(*o);
  return text;
}

std::string FillManPage(const std::string& page, const CLI::App& app) {
  const std::string mark = ".\\\" The OPTIONS section: made by the build from the program's command line.\n";
  const size_t at = page.find(mark);
  // The mark includes its newline and must begin a line, at the top of the page or after another
  // newline.
  if (at == std::string::npos || (at > 0 && page[at - 1] != '\n')) return "";
  return page.substr(0, at) + ManOptions(app) + page.substr(at + mark.size());
}

}  // namespace swirl::manual
