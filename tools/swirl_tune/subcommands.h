#pragma once
// The subcommands of swirl-tune, each with the options its command line
// sets. Each gives the process exit status: 0 done, 1 the module or a file
// was refused, 2 the command line was wrong.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace swirl::tune {

struct PlaybackSnapshot;

using Args = std::vector<std::string>;

struct TraceOptions {
  std::string module;
  uint64_t ticks = 1000;
};

struct InfoOptions {
  std::string module;
  bool full = false;  // every header field, pattern, envelope and sample address
};

struct PlayOptions {
  std::string module;
  int sample_rate = 48000;
  int buffer_frames = 512;
  uint32_t start_order = 0;
  double seconds = 0;  // 0: no limit
  bool loop = false;
  bool exact_card = false;
};

struct RenderOptions {
  std::string module;
  std::string output;
  int sample_rate = 48000;
  uint32_t start_order = 0;
  std::optional<double> seconds;
  bool exact_card = false;
  bool overwrite = false;  // replace FILE.wav when it exists
};

struct ConvertOptions {
  std::string input;
  std::string output;
  bool delta = false;
  bool check_production = false;
  bool pitch_report = false;
  bool force = false;
  bool fit = false;  // lower the rate of the largest samples until the module fits
  uint32_t voices = 32;  // the card voices the module runs on (xm::ConvertOptions::Voices)
};

// Every subcommand's options, as the command line sets them.
struct TuneOptions {
  TraceOptions trace;
  InfoOptions info;
  PlayOptions play;
  RenderOptions render;
  ConvertOptions convert;
  double render_seconds = 0;  // render's --seconds as read; RenderOptions::seconds is set when it is given
};

// swirl-tune's command line, reading into `options` when it parses: the
// subcommands with their options, help and checks. Nothing runs; the manual
// page and the shell completion are made from it.
std::unique_ptr<CLI::App> MakeSwirlTuneApp(TuneOptions& options);

int Trace(const TraceOptions& options, std::ostream& out, std::ostream& err);
int Info(const InfoOptions& options, std::ostream& out, std::ostream& err);
int Play(const PlayOptions& options, std::ostream& out, std::ostream& err);
// The line play redraws: the title, the song's time and length, the
// position, tempo, speed and volume, and whether it is paused.
std::string PositionLine(const std::string& title, const PlaybackSnapshot& s, double song_seconds,
                         double length_seconds, bool paused);
int Render(const RenderOptions& options, std::ostream& out, std::ostream& err);
int Convert(const ConvertOptions& options, std::ostream& out, std::ostream& err);

// The whole program: `args` are the arguments after "swirl-tune".
int Main(const Args& args, std::ostream& out, std::ostream& err);

// One subcommand's command line: `swirl-tune trace ARGS...` and so on.
int RunTrace(const Args& args, std::ostream& out, std::ostream& err);
int RunInfo(const Args& args, std::ostream& out, std::ostream& err);
int RunPlay(const Args& args, std::ostream& out, std::ostream& err);
int RunRender(const Args& args, std::ostream& out, std::ostream& err);
int RunConvert(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace swirl::tune
