// The manual pages and the completion the build makes from the programs'
// command lines: every long option of every program is in both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "manual/man_options.h"
#include "manual/programs.h"

namespace swirl::manual {
namespace {

// Gives an empty string when the file cannot be opened; the tests assert that the text is not
// empty, so a missing file fails there by name.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The completion's case for `program`: its lines up to the next program's
// (the next line indented four spaces) or the end of the case, quotes as
// spaces so that every word stands between spaces.
std::string CompletionOf(const std::string& script, const std::string& program) {
  // The closing parenthesis and newline make the match exact: a search for swirl does not stop at
  // swirl-pack.
  size_t at = script.find("\n    " + program + ")\n");
  if (at == std::string::npos) return "";
  std::string lines;
  // The match starts on the newline before the label, so searching from at + 1 finds the end of
  // the label line, and the body begins one past it.
  for (at = script.find('\n', at + 1) + 1; at < script.size();) {
    const size_t nl = script.find('\n', at);
    const std::string line = script.substr(at, nl - at);
    // A line nested deeper, such as a subcommand's case, has a space at index 4 and is kept; the
    // next program's label has a letter there and ends the body.
    if (line.rfind("  esac", 0) == 0 || (line.rfind("    ", 0) == 0 && line[4] != ' ')) break;
    lines += line + " ";
    at = nl + 1;
  }
  // A list written as words="--a --b" becomes words= --a --b with a space at the end, so its first
  // and last options can be found between spaces too.
  for (char& c : lines) c = c == '"' ? ' ' : c;
  return lines;
}

TEST(Manual, EveryLongOptionOfEveryProgramIsInItsPageAndItsCompletion) {
  const Programs programs;
  const std::string completion = Slurp(SWIRL_COMPLETION_FILE);
  ASSERT_FALSE(completion.empty()) << SWIRL_COMPLETION_FILE;
  const struct {
    const char* program;
    const char* page;
  } pages[] = {{"swirl", "swirl.6"}, {"swirl-pack", "swirl-pack.1"}, {"swirl-tune", "swirl-tune.1"},
               {"compose-tune", "compose-tune.1"}};
  for (const auto& p : pages) {
    const CLI::App* app = programs.Find(p.program);
    ASSERT_NE(app, nullptr) << p.program;
    const std::string page = Slurp(std::string(SWIRL_MAN_DIR) + "/" + p.page);
    ASSERT_FALSE(page.empty()) << p.page;
    const std::string completes = CompletionOf(completion, p.program);
    ASSERT_FALSE(completes.empty()) << p.program << " has no case in the completion";
    std::vector<const CLI::App*> apps = {app};
    // The filter that accepts everything makes CLI11 return the declared subcommands; without a
    // filter it returns those found on a parsed command line, and this test parses none.
    for (const CLI::App* sub : app->get_subcommands([](const CLI::App*) { return true; })) {
      apps.push_back(sub);
      // The space after words= stands where CompletionOf replaced the opening quote.
      EXPECT_NE(completes.find(" " + sub->get_name() + ") words= "), std::string::npos) << p.program << " " << sub->get_name();
      EXPECT_NE(page.find(".SS " + Roff(std::string(p.program) + " " + sub->get_name())), std::string::npos)
          << p.page << " lacks " << sub->get_name();
    }
    for (const CLI::App* a : apps) {
      for (const CLI::Option* o : a->get_options()) {
        for (const std::string& name : o->get_lnames()) {
          // CLI11 gives long names without their dashes. The font change that must follow the
          // name, like the closing space in the next check, keeps an option from passing on a
          // longer one that begins the same way, as --start would on --start-tick.
          EXPECT_NE(page.find(Roff("--" + name) + "\\fR"), std::string::npos) << p.page << " lacks --" << name;
          EXPECT_NE(completes.find(" --" + name + " "), std::string::npos) << p.program << " completion lacks --" << name;
        }
      }
    }
  }
  // The script is valid bash.
  EXPECT_EQ(std::system(("bash -n '" + std::string(SWIRL_COMPLETION_FILE) + "'").c_str()), 0);
}

TEST(Manual, HelpSaysValuesInTheManualsWords) {
  // --help shows each value as the manual page does, not in CLI11's own
  // notation of types, checks and requirements.
  const Programs programs;
  for (const CLI::App* app : programs.all()) {
    std::vector<const CLI::App*> apps = {app};
    for (const CLI::App* sub : app->get_subcommands([](const CLI::App*) { return true; })) apps.push_back(sub);
    for (const CLI::App* a : apps) {
      const std::string help = a->help();
      // The whole help text is searched, so a description that contains one of these strings fails
      // just as a type name does.
      for (const char* noise : {":INT", ":UINT", ":FLOAT", "TEXT", "REQUIRED", "Excludes:", "Needs:", "=[]", " in ["}) {
        EXPECT_EQ(help.find(noise), std::string::npos) << a->get_name() << " --help says " << noise << ":\n" << help;
      }
    }
  }
}

TEST(Manual, ValueWordsNameTheValueAndItsRangeChoicesAndDefault) {
  CLI::App app;
  // capture_default_str reads the bound variable at the moment it is called, so 4 and "on" must be
  // set before the table below for them to show up as defaults.
  int n = 4, whole = 0;
  bool loop = false;
  std::string mode = "on", speed, file;
  // Two short choices become the value itself, on|off, while the five presets go to the notes and
  // the value is the option's name in capitals. A default already told in the description is not
  // repeated: --threads captures 0, yet its notes stay empty.
  const struct {
    CLI::Option* option;
    const char* value;
    const char* notes;
  } cases[] = {
      {app.add_option("--level", n, "Compression")->type_name("N")->check(CLI::Range(0, 12))->capture_default_str(),
       "N", "0 to 12; default 4"},
      {app.add_option("--mode", mode, "Mode")->check(CLI::IsMember({"on", "off"}))->capture_default_str(), "on|off",
       "default on"},
      {app.add_option("--preset", speed, "Speed (default fast)")
           ->check(CLI::IsMember({"ultrafast", "superfast", "veryfast", "fast", "slow"})),
       "PRESET", "ultrafast|superfast|veryfast|fast|slow"},
      {app.add_option("--threads", whole, "Threads (default: one a processor)")->type_name("N")->capture_default_str(),
       "N", ""},
      {app.add_option("FILE", file, "The file")->required(), "TEXT", ""},
      {app.add_flag("--loop", loop, "Loop"), "", ""},
  };
  for (const auto& c : cases) {
    const cli::ValueWords words = cli::DescribeValue(*c.option);
    EXPECT_EQ(words.value, c.value) << c.option->get_name();
    EXPECT_EQ(words.notes, c.notes) << c.option->get_name();
  }
}

TEST(Manual, RoffKeepsTextFromBeingReadAsRequests) {
  // A dot or an apostrophe at the start of a line would begin a roff request, so the zero-width \&
  // goes in front of it; the apostrophe at the end of 'quoted' needs none. A backslash is roff's
  // own escape character and has to be written \e.
  const struct {
    const char* text;
    const char* roff;
  } cases[] = {
      {"--start-tick", "\\-\\-start\\-tick"},
      {".dat files", "\\&.dat files"},
      {"'quoted'", "\\&'quoted'"},
      {"a\\b", "a\\eb"},
      {"two\nlines", "two lines"},
  };
  for (const auto& c : cases) EXPECT_EQ(Roff(c.text), c.roff) << c.text;
}

}  // namespace
}  // namespace swirl::manual
