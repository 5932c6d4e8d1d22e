// swirl-tune render MODULE -o FILE.wav [--seconds S] [--samplerate HZ] [--start ORDER]
#include <cmath>
#include <cstdio>
#include <ostream>

#include "common/cli_style.h"
#include "common/terminal_line.h"
#include "common/wav_stream.h"
#include "platform/machine.h"
#include "tools/swirl_tune/module_file.h"
#include "tools/swirl_tune/render.h"
#include "tools/swirl_tune/subcommands.h"
#include "tools/swirl_tune/terminal.h"

namespace swirl::tune {

namespace {

// The WAV file, written as the sound comes. It is created with the first
// frames, that is once the module has been accepted, so that a refused
// module leaves whatever was at the path alone.
class WavOnDemand final : public AudioSink {
 public:
  WavOnDemand(std::string path, int rate) : path_(std::move(path)), rate_(rate) {}
  void Consume(const int16_t* stereo, size_t frames) override {
    // Consume has no way to report a failure: when the file cannot be opened the frames are
    // dropped, and the reason waits in `error_` for Finish.
    if (Open()) wav_->Consume(stereo, frames);
  }
  // Opens the file itself when no frames ever came, so a sound of no length still gives a WAV
  // file. A failure to open during the rendering comes out here as well.
  bool Finish(uint64_t frames, std::string* error) {
    if (!Open()) {
      *error = error_;
      return false;
    }
    return wav_->Finish(frames, error);
  }

 private:
  bool Open() {
    if (!opened_) {
      // Marks the attempt, not its success: after a failed open, later blocks do not try again,
      // and the first error is kept.
      opened_ = true;
      wav_ = WavStream::Open(path_, rate_, &error_);
    }
    return wav_ != nullptr;
  }
  std::string path_;
  int rate_;
  bool opened_ = false;
  std::unique_ptr<WavStream> wav_;
  std::string error_;
};

}  // namespace

int Render(const RenderOptions& o, std::ostream& out, std::ostream& err) {
  const std::string& path = o.module;
  const std::string& wav_path = o.output;
  RenderSettings settings;
  settings.sample_rate = o.sample_rate;
  settings.start_order = o.start_order;
  settings.seconds = o.seconds;
  settings.exact_card = o.exact_card;
  ModuleInput input;
  std::string message;
  // Asked before the module is read, so a refused overwrite does not cost a conversion and a whole
  // rendering first.
  if (!cli::MayWriteOutput(wav_path, o.overwrite, &message)) {
    err << "swirl-tune render: " << message << "\n";
    return 1;
  }
  if (!ReadModuleInput(path, "swirl-tune render: ", err, input, message)) {
    err << "swirl-tune render: " << message << "\n";
    return 1;
  }
  const std::vector<uint8_t>& bytes = input.bytes;
  uint32_t song_length = 0;
  if (!CheckedSongLength(bytes, song_length, message)) {
    err << "swirl-tune render: " << cli::Quoted(path) << ": " << message << "\n";
    return 1;
  }
  // Orders count from 0, so a song of 30 orders takes 0 to 29.
  if (settings.start_order >= song_length) {
    err << "swirl-tune render: --start " << settings.start_order << " is not below the song length " << song_length
        << "\n";
    return 2;
  }
  TerminalLine bar(err, IsTerminal(err));
  // No real part gives -1, so the first call draws even at 0.
  int shown = -1;
  double total_seconds = settings.seconds.value_or(0);
  auto progress = [&](double part) {
    // The bar is redrawn only when the thousandth changes: 0.2501 and 0.2509 both give 250, and
    // the second draws nothing. A full run thus draws about a thousand times, however often the
    // callback comes.
    const int permille = static_cast<int>(part * 1000);
    if (permille == shown) return;
    shown = permille;
    bar.Show(ProgressBar(part, part * total_seconds, total_seconds));
  };
  Rendering rendering;
  WavOnDemand wav(wav_path, settings.sample_rate);
  // Streaming keeps memory use low: an hour at 48000 Hz would be 3600 x 48000 x 4 = 691,200,000
  // bytes of samples. `wav` must outlive the RenderModule call, as the settings hold only a
  // pointer to it.
  settings.sink = &wav;
  // The length is known once the song's end is found; the bar starts then.
  auto progress_with_total = [&](double part) {
    if (total_seconds == 0) {
      total_seconds = static_cast<double>(rendering.song_end.counts) / Machine::kTimerHz;
    }
    progress(part);
  };
  const bool rendered = RenderModule(bytes, settings, rendering, message, progress_with_total);
  // Done before the result is looked at, so neither an error nor the summary lands on the bar's
  // line.
  bar.Clear();
  if (!rendered) {
    err << "swirl-tune render: " << cli::Quoted(path) << ": " << message << "\n";
    return 1;
  }
  if (!wav.Finish(rendering.frames, &message)) {
    err << "swirl-tune render: " << message << "\n";
    return 1;
  }
  if (rendering.dropped_ticks != 0) {
    // The replay then runs behind the search for the song's end.
    err << "swirl-tune render: " << rendering.dropped_ticks
        << " music ticks were dropped because a tick overran; the song's end is off by as many ticks\n";
  }
  // Taken from the frames delivered, so the summary gives the length of the sound itself, not the
  // one asked for.
  const double seconds = static_cast<double>(rendering.frames) / rendering.sample_rate;
  char line[512];
  std::snprintf(line, sizeof(line), "%s: %s of sound at %d Hz", wav_path.c_str(), ClockText(seconds).c_str(),
                rendering.sample_rate);
  out << line;
  // The end is searched only when no length was given; with --seconds `song_end` holds nothing to
  // report.
  if (!settings.seconds) {
    if (rendering.song_end.found) {
      out << "; the song comes back to order " << rendering.song_end.order << ", row " << rendering.song_end.row
          << " there\n";
    } else {
      out << "; the song does not come back to a row it played within 10 minutes\n";
    }
  } else {
    out << "\n";
  }
  return 0;
}

}  // namespace swirl::tune
