// make-demo-tune OUT: writes the demo tune and checks it with the player's
// own loader and replay before anything uses it.
#include <cstdio>
#include <set>
#include <string>

#include "common/cli_app.h"
#include "music/module_format.h"
#include "music/replay.h"
#include "music/volume_commands.h"
#include "tools/make_demo_tune/demo_tune.h"
#include "tools/swirl_tune/loaded_module.h"

namespace {

int Fail(const std::string& message) { return swirl::cli::Fail("make-demo-tune", message); }

// Effects and volume-column commands that the module's patterns use.
void Census(const swirl::mxm::Module& m, std::set<int>& effects, std::set<int>& volume_kinds) {
  for (const auto& pattern : m.Patterns) {
    for (uint32_t r = 0; r < pattern.Rows(); ++r) {
      for (uint32_t c = 0; c < pattern.Channels(); ++c) {
        const auto& cell = pattern.At(r, c);
        // Effect 0 is indistinguishable from an empty cell unless it has a parameter, so 0 with
        // parameter 0 is not counted, while 0 with parameter 0x37 records effect 0.
        if (cell.Effect || cell.Parameter) effects.insert(cell.Effect);
        if (cell.Volume) volume_kinds.insert(swirl::vol::Command(cell.Volume));
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Writes the demo tune as an MXM module and checks it with the player's own loader and replay.");
  swirl::cli::ApplyStyle(app, "make-demo-tune");
  std::string path;
  app.add_option("OUT", path, "The module to write")->required();
  const int parsed = swirl::cli::Parse(app, argc, argv);
  // A negative result means carry on; anything else, zero included, is the exit code.
  if (parsed >= 0) return parsed;
  const swirl::mxm::Module module = swirl::demo_tune::ComposeDemoTune();

  // Coverage and size are checked before the output is opened, so a failure up to that point
  // leaves an existing file at the path untouched.
  std::set<int> effects, volume_kinds;
  Census(module, effects, volume_kinds);
  for (int e : swirl::demo_tune::ActingEffects()) {
    if (!effects.count(e)) return Fail("the tune does not use effect " + std::to_string(e));
  }
  // Walks the command numbers as one unbroken range, so a command numbered outside these two ends
  // would go unchecked.
  for (int k = swirl::vol::kSetVolume; k <= swirl::vol::kTonePortamento; ++k) {
    if (!volume_kinds.count(k)) {
      return Fail("the tune does not use volume-column command " + std::to_string(k));
    }
  }

  const swirl::mxm::WriteResult written = swirl::mxm::WriteModule(module);
  if (!written.Ok()) return Fail(written.Error);
  if (written.Bytes.size() > swirl::kModuleBufferBytes) {
    return Fail("the tune is " + std::to_string(written.Bytes.size()) + " bytes, more than the module buffer holds");
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return Fail("cannot create " + path);
  const size_t put = std::fwrite(written.Bytes.data(), 1, written.Bytes.size(), out);
  // fclose comes first in the condition so that the file is closed even after a short write, and
  // because buffered data may only fail to reach the disk then.
  if (std::fclose(out) != 0 || put != written.Bytes.size()) return Fail("cannot write " + path);

  // Load it as the production does and play the whole song once.
  std::string message;
  auto loaded = swirl::tune::LoadModuleFile(path, message);
  if (!loaded) {
    std::remove(path.c_str());
    return Fail(message);
  }
  std::set<uint32_t> orders;
  // The tick count is a fixed budget, not the song's length: a tune needing more than 20000 ticks
  // to reach its last order fails below.
  for (int t = 0; t < 20000; ++t) {
    swirl::ReplayTick(*loaded->state);
    orders.insert(loaded->state->OrderPosition);
  }
  // The set holds distinct positions, so repeats of the song add nothing, and an order that a jump
  // always skips leaves the count short.
  if (orders.size() != module.Orders.size()) {
    std::remove(path.c_str());
    return Fail("the song does not reach every order position");
  }
  return 0;
}
