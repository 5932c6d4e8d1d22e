// swirl-tune trace MODULE [--ticks N]
#include <ostream>

#include "common/cli_style.h"
#include "tools/swirl_tune/loaded_module.h"
#include "tools/swirl_tune/module_file.h"
#include "tools/swirl_tune/subcommands.h"
#include "tools/swirl_tune/trace.h"

namespace swirl::tune {

// Either loading step can refuse the module, leaving its reason in `message`; that goes to `err`
// with status 1 before anything is written to `out`.
int Trace(const TraceOptions& o, std::ostream& out, std::ostream& err) {
  ModuleInput input;
  std::string message;
  if (!ReadModuleInput(o.module, "swirl-tune trace: ", err, input, message)) {
    err << "swirl-tune trace: " << message << "\n";
    return 1;
  }
  auto loaded = LoadModuleBytes(std::move(input.bytes), 0, message);
  if (!loaded) {
    err << "swirl-tune trace: " << cli::Quoted(o.module) << ": " << message << "\n";
    return 1;
  }
  // The player state is reached through `loaded`, which must stay alive until the trace is
  // written.
  WriteTrace(*loaded->state, o.ticks, out);
  out.flush();
  return 0;
}

}  // namespace swirl::tune
