// swirl-tune convert IN.xm -o OUT.dat [--delta] [--pitch-report] [--fit] [--force]
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>

#include "common/cli_style.h"
#include "common/setup_policy.h"
#include "music/card_setting.h"
#include "music/load_module.h"
#include "music/module_format.h"
#include "music/player_state.h"
#include "platform/output_file.h"
#include "tools/mxm_writer/mxm_writer.h"
#include "tools/swirl_tune/module_file.h"
#include "tools/swirl_tune/sample_memory_card.h"
#include "tools/swirl_tune/subcommands.h"
#include "tools/xm/xm_reader.h"
#include "tools/xm_convert/convert_xm.h"
#include "tools/xm_convert/fit_module.h"

namespace swirl::tune {
namespace {

// Loads the module as the production does, so that a converted module the
// player would refuse is never written.
bool PlayerAccepts(const std::vector<uint8_t>& bytes, std::string& message) {
  // The loader takes a writable pointer, so the trial load runs on a copy and the bytes that go to
  // disk stay exactly as the writer made them.
  std::vector<uint8_t> copy = bytes;
  const CardSetting setting = DefaultCardSetting();
  SampleMemoryCard card(setting.CardPort);
  auto state = std::make_unique<PlayerState>();
  const LoadResult result = LoadModule(copy.data(), static_cast<uint32_t>(copy.size()), *state,
                                       65536, setting, card, kToolModuleBytes);
  // The message is set on a refusal only; after a successful load it keeps whatever it held
  // before.
  if (!result.Loaded) message = result.Message;
  return result.Loaded != 0;
}

}  // namespace

// Runs read, parse, convert, size check and trial load in that order, and touches the output path
// last, so a failure at an earlier step leaves no new file. Returns 0 when the module is written
// and 1 on a failure; warnings go to `err` and do not change the result.
int Convert(const ConvertOptions& o, std::ostream& out, std::ostream& err) {
  const std::string& in_path = o.input;
  const std::string& out_path = o.output;
  const bool delta = o.delta, pitch_report = o.pitch_report, force = o.force;
  const std::string prefix = "swirl-tune convert: " + cli::Quoted(in_path) + ": ";

  std::vector<uint8_t> bytes;
  std::string message;
  if (!ReadWholeFile(in_path, size_t{64} << 20, bytes, message)) {
    // The size failure is recognised by its wording, so this text must match the message of
    // ReadWholeFile. If the two drift apart, the reader's own message is printed instead.
    if (message.find(" is larger than ") != std::string::npos) {
      message = cli::Quoted(in_path) + " is larger than 64 MB, more than any XM module holds";
    }
    err << "swirl-tune convert: " << message << "\n";
    return 1;
  }
  const xm::ReadResult read = xm::ReadXm(bytes.data(), bytes.size());
  if (!read.Ok()) {
    err << prefix << read.Error << "\n";
    return 1;
  }
  for (const std::string& w : read.Warnings) err << prefix << "warning: " << w << "\n";

  xm::ConvertOptions options;
  options.DeltaCoded = delta;
  options.Voices = o.voices;
  // Both branches fill Converted, Written and Problem, so the code below need not know whether
  // fitting ran. Without --fit, Lowered is left as constructed and the fit report is skipped.
  xm::FitResult fit;
  if (o.fit) {
    fit = xm::FitModule(read.Xm, options);
  } else {
    fit.Converted = xm::ConvertToMxm(read.Xm, options);
    fit.Written = mxm::WriteModule(fit.Converted.Module);
    fit.Problem = xm::FitProblem(fit.Converted.Module, fit.Written);
  }
  const xm::ConvertResult& converted = fit.Converted;
  const mxm::WriteResult& written = fit.Written;
  const std::string& problem = fit.Problem;
  PrintWarnings(prefix, converted.Warnings, err);

  if (pitch_report) out << xm::PitchReport(converted.Pitch);
  if (!fit.Lowered.empty()) out << "fitted to the module buffer:\n" << xm::FitReport(fit);

  // Tested before the size problem because --force cannot help here: a failed write ends the
  // command whatever the options say.
  if (!written.Ok()) {
    err << prefix << problem << "\n";
    return 1;
  }
  const size_t size = written.Bytes.size();
  // The writer succeeded but the module has a fit problem. With --force this becomes a warning and
  // the command goes on.
  if (!problem.empty()) {
    if (!force) {
      err << prefix << problem << (o.fit ? " (--force writes it anyway)\n" : " (--fit lowers the rate of the largest samples until it fits; --force writes it anyway)\n");
      return 1;
    }
    err << prefix << "warning: " << problem << "\n";
  }
  // This runs after --force too, so forcing gets past the fit check but not past a refusal by the
  // player.
  if (!PlayerAccepts(written.Bytes, message)) {
    err << prefix << "the player refuses the converted module: " << message << "\n";
    return 1;
  }

  // Written whole under a temporary name: a full disk leaves the old file.
  if (const int e = WriteWholeFile(out_path, written.Bytes.data(), size); e != 0) {
    err << "swirl-tune convert: cannot write \"" << out_path << "\": " << std::strerror(e) << "\n";
    return 1;
  }
  // 16-bit samples are counted in words, hence the doubling: 1000 bytes of 8-bit data and 500
  // words give 1000 + 2 * 500 = 2000 bytes.
  const mxm::Layout& layout = written.Placement;
  out << in_path << " -> " << out_path << ": " << size << " bytes, "
      << converted.Module.Orders.size() << " orders, " << converted.Module.Patterns.size()
      << " patterns, " << converted.Module.Instruments.size() << " instruments, "
      << layout.SampleBytes8 + 2 * layout.SampleWords16 << " bytes of card memory ("
      << layout.SampleBytes8 << " 8-bit, " << 2 * layout.SampleWords16 << " 16-bit)";
  if (!converted.Warnings.empty() || !read.Warnings.empty()) {
    out << ", " << converted.Warnings.size() + read.Warnings.size() << " warnings";
  }
  out << "\n";
  return 0;
}

}  // namespace swirl::tune
