// compose-tune: writes the production's tune as an XM module.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <memory>

#include "common/cli_app.h"
#include "tools/compose_tune/command_line.h"
#include "tools/compose_tune/tune.h"
#include "tools/xm/xm_writer.h"

namespace {

constexpr const char* kProgram = "compose-tune";

// Writes through a temporary file beside `path`, renamed over it, so that a
// failed write leaves no half module behind.
int WriteModule(const std::string& path, const std::vector<uint8_t>& bytes) {
  namespace cli = swirl::cli;
  // The process id keeps two runs writing the same path apart. Staying in the same directory keeps
  // the rename within one file system.
  const std::string temporary = path + ".part" + std::to_string(::getpid());
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (out == nullptr) return cli::Fail(kProgram, "cannot create " + cli::Quoted(path), cli::SystemReason());
  const size_t put = std::fwrite(bytes.data(), 1, bytes.size(), out);
  // Saved at once, because fclose may set errno anew.
  const int write_error = errno;
  // fclose writes out what is still buffered, so a full disk may show only here. It stands first
  // in the condition so that the file is closed after a short write too.
  if (std::fclose(out) != 0 || put != bytes.size()) {
    std::remove(temporary.c_str());
    return cli::Fail(kProgram, "cannot write " + cli::Quoted(path),
                     cli::SystemReason(put != bytes.size() ? write_error : errno));
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    // Saved before remove, which can overwrite errno.
    const int rename_error = errno;
    std::remove(temporary.c_str());
    return cli::Fail(kProgram, "cannot write " + cli::Quoted(path), cli::SystemReason(rename_error));
  }
  return cli::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  // Declared before the app, which keeps a reference to it, and so destroyed after it.
  swirl::compose::ComposeTuneOptions options;
  const std::unique_ptr<CLI::App> app = swirl::compose::MakeComposeTuneApp(options);
  const int parsed = swirl::cli::Parse(*app, argc, argv);
  // A negative result means the arguments were read and the work can start.
  if (parsed >= 0) return parsed;
  return WriteModule(options.output, swirl::xm::WriteXm(swirl::compose::ComposeTune()));
}
