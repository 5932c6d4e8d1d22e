// swirl-tune trace MODULE [--ticks N]
#include <cstdlib>
#include <ostream>

#include "tools/swirl_tune/loaded_module.h"
#include "tools/swirl_tune/subcommands.h"
#include "tools/swirl_tune/trace.h"

namespace swirl::tune {
namespace {

constexpr const char* kTraceHelp =
    "usage: swirl-tune trace MODULE [--ticks N]\n"
    "\n"
    "Loads MODULE, starts it at order position 0 and, after each of N music\n"
    "ticks (default 1000), prints one line per channel, tab-separated:\n"
    "  tick channel order row period_out volume_out pan_out\n"
    "  card_frequency card_volume card_pan\n"
    "(order and row as they stand after the tick). The voices are those of\n"
    "a card with max(channels, 14) voices.\n";

bool ParseCount(const std::string& text, uint64_t& value) {
  if (text.empty() || text.size() > 12) return false;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  value = std::strtoull(text.c_str(), nullptr, 10);
  return true;
}

}  // namespace

int RunTrace(const Args& args, std::ostream& out, std::ostream& err) {
  std::string path;
  uint64_t ticks = 1000;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out << kTraceHelp;
      return 0;
    }
    if (a == "--ticks") {
      if (i + 1 >= args.size() || !ParseCount(args[i + 1], ticks)) {
        err << "swirl-tune trace: --ticks needs a whole number of ticks\n";
        return 2;
      }
      ++i;
    } else if (!a.empty() && a[0] == '-') {
      err << "swirl-tune trace: unknown option '" << a << "'\n" << kTraceHelp;
      return 2;
    } else if (path.empty()) {
      path = a;
    } else {
      err << "swirl-tune trace: one module only (got '" << path << "' and '" << a << "')\n";
      return 2;
    }
  }
  if (path.empty()) {
    err << "swirl-tune trace: no module given\n" << kTraceHelp;
    return 2;
  }
  std::string message;
  auto loaded = LoadModuleFile(path, message);
  if (!loaded) {
    err << "swirl-tune trace: " << message << "\n";
    return 1;
  }
  WriteTrace(*loaded->state, ticks, out);
  out.flush();
  return 0;
}

}  // namespace swirl::tune
