#pragma once
// A program's options as a manual page section, made from the same CLI11
// app that parses its command line, so that the page cannot drift from it.
#include <string>

#include "common/cli_app.h"

namespace swirl::manual {

// Text for roff: backslashes and hyphens escaped, a leading dot or quote
// kept from being read as a request.
std::string Roff(const std::string& text);

// The OPTIONS section (".SH OPTIONS" on): a program without subcommands
// gets a subsection per option group; one with subcommands gets a
// subsection per subcommand, then the program's own options.
std::string ManOptions(const CLI::App& app);

// `page` with its marking line (the roff comment "The OPTIONS section: made
// by the build ...") replaced by ManOptions(app). Gives an empty string when
// the page has no such line.
std::string FillManPage(const std::string& page, const CLI::App& app);

}  // namespace swirl::manual
