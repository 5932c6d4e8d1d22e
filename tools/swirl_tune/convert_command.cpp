// swirl-tune convert IN.xm -o OUT.dat [--delta] [--pitch-report] [--force]
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>

#include "music/card_setting.h"
#include "music/load_module.h"
#include "music/module_format.h"
#include "music/player_state.h"
#include "tools/mxm_writer/mxm_writer.h"
#include "tools/swirl_tune/sample_memory_card.h"
#include "tools/swirl_tune/subcommands.h"
#include "tools/xm/xm_reader.h"
#include "tools/xm_convert/convert_xm.h"

namespace swirl::tune {
namespace {

constexpr const char* kConvertHelp =
    "usage: swirl-tune convert IN.xm -o OUT.dat [--delta] [--pitch-report] [--force]\n"
    "\n"
    "Converts an XM module (version 0x0104) into an MXM module for the player.\n"
    "What the player cannot express is reported as a warning naming its\n"
    "pattern, row and channel, or its instrument and sample; a damaged XM is\n"
    "refused. Samples that play low are resampled (by 2 or 4) so that the\n"
    "card holds their notes in tune. The same input always gives the same\n"
    "output bytes.\n"
    "\n"
    "  -o OUT.dat          where the module is written\n"
    "  --delta             store the sample data as differences\n"
    "  --pitch-report      print, per sample the song plays, its resampling\n"
    "                      factor and the cents error of its notes before and\n"
    "                      after\n"
    "  --force             write a module larger than the production's\n"
    "                      700,000-byte module buffer (it will not play there)\n";

constexpr size_t kLargestXm = 64u << 20;
constexpr size_t kShownPerKind = 4;

bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes, std::string& message) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    message = "cannot open the file";
    return false;
  }
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
    if (bytes.size() + got > kLargestXm) {
      std::fclose(file);
      message = "the file is larger than 64 MB, more than any XM module holds";
      return false;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) message = "cannot read the file";
  return !failed;
}

// Warnings of one kind are listed a few times, then counted.
void PrintWarnings(const std::string& prefix, const std::vector<xm::Warning>& warnings,
                   std::ostream& err) {
  std::map<std::string, size_t> seen;
  std::vector<std::string> order;
  for (const xm::Warning& w : warnings) {
    if (seen[w.What]++ == 0) order.push_back(w.What);
    if (seen[w.What] <= kShownPerKind) err << prefix << "warning: " << w.Where << ": " << w.What << "\n";
  }
  for (const std::string& what : order) {
    if (seen[what] > kShownPerKind) {
      err << prefix << "warning: ... and " << seen[what] - kShownPerKind
          << " more places where " << what << "\n";
    }
  }
}

// Loads the module as the production does, so that a converted module the
// player would refuse is never written.
bool PlayerAccepts(const std::vector<uint8_t>& bytes, std::string& message) {
  std::vector<uint8_t> copy = bytes;
  CardSetting setting;
  setting.CardPort = 0x220;
  SampleMemoryCard card(setting.CardPort);
  auto state = std::make_unique<PlayerState>();
  const LoadResult result = LoadModule(copy.data(), static_cast<uint32_t>(copy.size()), *state,
                                       65536, setting, card);
  if (!result.Loaded) message = result.Message;
  return result.Loaded != 0;
}

}  // namespace

int RunConvert(const Args& args, std::ostream& out, std::ostream& err) {
  std::string in_path, out_path;
  bool delta = false, pitch_report = false, force = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out << kConvertHelp;
      return 0;
    }
    if (a == "-o") {
      if (i + 1 >= args.size()) {
        err << "swirl-tune convert: -o needs a file name\n";
        return 2;
      }
      out_path = args[++i];
    } else if (a == "--delta") {
      delta = true;
    } else if (a == "--check-production") {
      // The module buffer is always checked now; kept for old scripts.
    } else if (a == "--pitch-report") {
      pitch_report = true;
    } else if (a == "--force") {
      force = true;
    } else if (!a.empty() && a[0] == '-') {
      err << "swirl-tune convert: unknown option '" << a << "'\n" << kConvertHelp;
      return 2;
    } else if (in_path.empty()) {
      in_path = a;
    } else {
      err << "swirl-tune convert: one XM module only (got '" << in_path << "' and '" << a << "')\n";
      return 2;
    }
  }
  if (in_path.empty() || out_path.empty()) {
    err << "swirl-tune convert: " << (in_path.empty() ? "no XM module" : "no output (-o)")
        << " given\n" << kConvertHelp;
    return 2;
  }
  const std::string prefix = "swirl-tune convert: " + in_path + ": ";

  std::vector<uint8_t> bytes;
  std::string message;
  if (!ReadWhole(in_path, bytes, message)) {
    err << prefix << message << "\n";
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
  const xm::ConvertResult converted = xm::ConvertToMxm(read.Xm, options);
  PrintWarnings(prefix, converted.Warnings, err);

  if (pitch_report) out << xm::PitchReport(converted.Pitch);

  const mxm::WriteResult written = mxm::WriteModule(converted.Module);
  const std::string problem = xm::FitProblem(converted.Module, written);
  if (!written.Ok()) {
    err << prefix << problem << "\n";
    return 1;
  }
  const size_t size = written.Bytes.size();
  if (!problem.empty()) {
    if (!force) {
      err << prefix << problem << " (--force writes it anyway)\n";
      return 1;
    }
    err << prefix << "warning: " << problem << "\n";
  }
  if (size <= kModuleBufferBytes && !PlayerAccepts(written.Bytes, message)) {
    err << prefix << "the player refuses the converted module: " << message << "\n";
    return 1;
  }

  std::FILE* file = std::fopen(out_path.c_str(), "wb");
  if (file == nullptr) {
    err << "swirl-tune convert: " << out_path << ": cannot create the file\n";
    return 1;
  }
  const size_t put = std::fwrite(written.Bytes.data(), 1, size, file);
  if (std::fclose(file) != 0 || put != size) {
    err << "swirl-tune convert: " << out_path << ": cannot write the file\n";
    std::remove(out_path.c_str());
    return 1;
  }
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
