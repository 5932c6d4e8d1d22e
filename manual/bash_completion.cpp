/*
 * Writes one bash script as a string: a fixed head, a case arm per program, then a fixed tail that
 * registers the function under all the names. Each arm sets words to what can be offered, and
 * commands when the program has subcommands; the tail then chooses between words and file names.
 */
#include "manual/bash_completion.h"

namespace swirl::manual {

namespace {

// An option with an empty group is hidden in CLI11, so it is skipped. One declared as -o,--output
// adds "-o --output"; a pure positional adds nothing.
std::string OptionWords(const CLI::App& app) {
  std::string words;
  for (const CLI::Option* o : app.get_options()) {
    if (o->get_group().empty()) continue;
    for (const std::string& s : o->get_snames()) words += (words.empty() ? "-" : " -") + s;
    for (const std::string& l : o->get_lnames()) words += (words.empty() ? "--" : " --") + l;
  }
  return words;
}

}  // namespace

std::string BashCompletion(const std::vector<const CLI::App*>& programs) {
  std::string text =
      "# Bash completion for the programs of swirl: their commands and options,\n"
      "# and file names elsewhere. Made by the build from the programs' own\n"
      "# command lines; installed once per program under\n"
      "# share/bash-completion/completions.\n"
      "_swirl_complete() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} program=${COMP_WORDS[0]##*/} command=\"\" words=\"\" commands=\"\"\n"
      "  if ((COMP_CWORD >= 2)); then command=${COMP_WORDS[1]}; fi\n"
      "  case \"$program\" in\n";
  std::string names;
  for (const CLI::App* program : programs) {
    // The filter form gives the subcommands an app defines; without a filter CLI11 gives those
    // parsed.
    const std::vector<const CLI::App*> commands = program->get_subcommands([](const CLI::App*) { return true; });
    names += " " + program->get_name();
    text += "    " + program->get_name() + ")\n";
    if (commands.empty()) {
      text += "      words=\"" + OptionWords(*program) + "\" ;;\n";
      continue;
    }
    std::string list;
    for (const CLI::App* c : commands) list += (list.empty() ? "" : " ") + c->get_name();
    text += "      commands=\"" + list + "\"\n";
    text += "      case \"$command\" in\n";
    for (const CLI::App* c : commands) text += "        " + c->get_name() + ") words=\"" + OptionWords(*c) + "\" ;;\n";
    // Reached while the command itself is being typed, since command is then still empty.
    text += "        *) words=\"" + list + " " + OptionWords(*program) + "\" ;;\n";
    text += "      esac ;;\n";
  }
  // For a program without subcommands commands stays empty, so its first word completes as a file
  // name unless it starts with a hyphen.
  text +=
      "  esac\n"
      "  if [[ $cur == -* ]] || { ((COMP_CWORD == 1)) && [[ -n $commands ]]; }; then\n"
      "    mapfile -t COMPREPLY < <(compgen -W \"$words\" -- \"$cur\")\n"
      "  else\n"
      "    mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
      "  fi\n"
      "}\n"
      "complete -o filenames -F _swirl_complete" +
      names + "\n";
  return text;
}

}  // namespace swirl::manual
