#pragma once
// The command lines of the installed programs, built (not run) for their
// manual pages and completion.
#include <memory>
#include <vector>

#include "common/cli_app.h"

namespace swirl::manual {

class Programs {
 public:
  Programs();
  ~Programs();
  // swirl, swirl-pack, swirl-tune, compose-tune.
  std::vector<const CLI::App*> all() const;
  // The one named `name`, or nullptr.
  const CLI::App* Find(const std::string& name) const;

 private:
  struct Options;
  std::unique_ptr<Options> options_;
  std::vector<std::unique_ptr<CLI::App>> apps_;
};

}  // namespace swirl::manual
