#pragma once
// compose-tune's command line.
#include <memory>
#include <string>

namespace CLI {
class App;
}

namespace swirl::compose {

struct ComposeTuneOptions {
  std::string output;  // the XM file to write
};

// compose-tune's command line, reading into `options` when it parses.
// Nothing runs; the manual page and the shell completion are made from it.
std::unique_ptr<CLI::App> MakeComposeTuneApp(ComposeTuneOptions& options);

}  // namespace swirl::compose
