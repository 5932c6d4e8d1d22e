/*
 * Builds the command line apps of four programs over one shared Options object and lends out plain
 * pointers to them. The apps stay owned by Programs, so those pointers are valid only while it
 * lives.
 */
#include "manual/programs.h"

#include "host/options.h"
#include "tools/compose_tune/command_line.h"
#include "tools/swirl_pack/pack_commands.h"
#include "tools/swirl_tune/subcommands.h"

namespace swirl::manual {

// What the apps read into when they parse; they never do here.
struct Programs::Options {
  HostOptions swirl;
  PackOptions pack;
  tune::TuneOptions tune;
  compose::ComposeTuneOptions compose;
};

// options_ is declared before apps_, so it is made first and destroyed last, outliving the apps
// that refer to it.
Programs::Programs() : options_(std::make_unique<Options>()) {
  apps_.push_back(MakeSwirlApp(options_->swirl));
  apps_.push_back(MakeSwirlPackApp(options_->pack));
  apps_.push_back(tune::MakeSwirlTuneApp(options_->tune));
  apps_.push_back(compose::MakeComposeTuneApp(options_->compose));
}

Programs::~Programs() = default;

std::vector<const CLI::App*> Programs::all() const {
  std::vector<const CLI::App*> apps;
  for (const auto& app : apps_) apps.push_back(app.get());
  return apps;
}

const CLI::App* Programs::Find(const std::string& name) const {
  for (const auto& app : apps_) {
    if (app->get_name() == name) return app.get();
  }
  return nullptr;
}

}  // namespace swirl::manual
