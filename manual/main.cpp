// swirl-manual: writes the manual pages and the bash completion of the
// installed programs from their command lines. Run by the build.
//   swirl-manual page PROGRAM TEMPLATE OUT   the page, its OPTIONS section made
//   swirl-manual completion OUT              the completion script
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "manual/bash_completion.h"
#include "manual/man_options.h"
#include "manual/programs.h"

namespace {

int Fail(const std::string& what) {
  std::fprintf(stderr, "swirl-manual: %s\n", what.c_str());
  return 1;
}

bool Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string usage = "usage: swirl-manual page PROGRAM TEMPLATE OUT | completion OUT";
  if (argc < 2) return Fail(usage);
  const std::string what = argv[1];
  const swirl::manual::Programs programs;
  if (what == "completion" && argc == 3) {
    if (!Write(argv[2], swirl::manual::BashCompletion(programs.all()))) return Fail(std::string("cannot write ") + argv[2]);
    return 0;
  }
  if (what == "page" && argc == 5) {
    const CLI::App* app = programs.Find(argv[2]);
    if (app == nullptr) return Fail(std::string("no program named ") + argv[2]);
    std::ifstream in(argv[3], std::ios::binary);
    if (!in) return Fail(std::string("cannot read ") + argv[3]);
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string filled = swirl::manual::FillManPage(page, *app);
    if (filled.empty()) return Fail(std::string(argv[3]) + " has no line marking its OPTIONS section");
    if (!Write(argv[4], filled)) return Fail(std::string("cannot write ") + argv[4]);
    return 0;
  }
  return Fail(usage);
}
