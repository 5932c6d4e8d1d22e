#include "host/run_outputs.h"

#include <cstdio>

#include "common/cli_style.h"
#include "common/wav_stream.h"
#include "host/frame_capture.h"
#include "host/host_loop.h"
#include "host/output_check.h"
#include "host/stop_signals.h"
#include "host/video_render.h"
#include "platform/machine.h"

namespace swirl {

// The sound to two sinks: the WAV file and the video.
class RunOutputs::BothSinks final : public AudioSink {
 public:
  BothSinks(AudioSink& a, AudioSink& b) : a_(a), b_(b) {}
  void Consume(const int16_t* stereo, size_t frames) override {
    a_.Consume(stereo, frames);
    b_.Consume(stereo, frames);
  }

 private:
  AudioSink& a_;
  AudioSink& b_;
};

RunOutputs::RunOutputs(const HostOptions& options) : options_(options) {}

RunOutputs::~RunOutputs() = default;

std::unique_ptr<RunOutputs> RunOutputs::Open(const HostOptions& options, std::string* error) {
  std::unique_ptr<RunOutputs> outputs(new RunOutputs(options));
  for (const std::string* path : {&options.contact_sheet, &options.render_path, &options.wav_path}) {
    if (!cli::MayWriteOutput(*path, options.overwrite, error)) return nullptr;
  }
  for (const std::string* path : {&options.contact_sheet, &options.render_path}) {
    if (!path->empty() && !CheckCanCreateFile(*path, error)) return nullptr;
  }
  if (!options.wav_path.empty()) {
    // A FIFO that nothing reads yet is waited for until a stop signal.
    outputs->wav_ = WavStream::Open(options.wav_path, options.sample_rate, error, [] { return StopRequested(); });
    if (!outputs->wav_) return nullptr;
  }
  // The frames last: --overwrite removes the old ones, which is done only
  // once every other output is known to be writable.
  if (!options.frames_dir.empty()) {
    outputs->capture_ = FrameCapture::Open(options.frames_dir, options.overwrite, options.threads, options.png_level,
                                             error);
    if (!outputs->capture_) return nullptr;
  }
  return outputs;
}

bool RunOutputs::Attach(HostLoop& loop, std::string* error) {
  both_.reset();
  render_.reset();
  if (capture_) loop.AddOutput(capture_.get());
  if (!options_.render_path.empty()) {
    RenderSettings rs;
    rs.path = options_.render_path;
    rs.fps = *options_.fps;
    rs.width = options_.render_width;
    rs.height = options_.render_height;
    rs.codec = options_.codec;
    rs.crf = options_.crf;
    rs.preset = options_.preset;
    rs.audio_rate = options_.sample_rate;
    rs.sound = !options_.no_sound;
    render_ = VideoRender::Start(rs, error);
    if (!render_) return false;
    loop.AddOutput(render_.get());
  }
  WavStream* w = wav_.get();
  VideoRender* r = render_.get();
  if (w && r) {
    both_ = std::make_unique<BothSinks>(*w, *r->sound());
    loop.SetSoundSink(both_.get(), [w, r] { return !w->error().empty() ? w->error() : r->failure(); });
  } else if (w) {
    loop.SetSoundSink(w, [w] { return w->error(); });
  } else if (r) {
    loop.SetSoundSink(r->sound(), [r] { return r->failure(); });
  }
  return true;
}

std::string RunOutputs::Finish(Machine& pc, const HostLoop& loop) {
  std::string first_error = loop.error();
  auto keep = [&first_error](bool ok, const std::string& error) {
    if (!ok && first_error.empty()) first_error = error;
  };
  // The sound of the emulated time the frames covered: from the first
  // frame's moment to the last interrupt before the final frame.
  const uint64_t rate = static_cast<uint64_t>(pc.audio_rate());
  const uint64_t first_time = loop.first_frame_time();
  const uint64_t end = pc.last_timer_interrupt() > first_time ? pc.last_timer_interrupt() : first_time;
  const uint64_t sound_frames = end * rate / Machine::kTimerHz - first_time * rate / Machine::kTimerHz;
  std::string error;
  if (wav_ || render_) pc.SetAudioSink(nullptr);
  if (capture_) {
    // The capture's failure as the frame loop heard it names the frame that
    // failed first in time; once all are done, the first frame not written
    // is known, and that is the one told.
    const std::string heard = capture_->failure();
    if (!capture_->Finish(&error) && (first_error.empty() || first_error == heard)) first_error = error;
  }
  // A run that failed replaces no file: its video and its WAV file are
  // dropped, and the old ones kept.
  if (render_) {
    if (!first_error.empty()) {
      render_->Cancel();
    } else {
      keep(render_->Finish(loop.frames_taken(), sound_frames, &error), error);
    }
  }
  if (wav_) {
    if (!first_error.empty()) {
      wav_->Cancel();
    } else {
      keep(wav_->Finish(sound_frames, &error), error);
    }
  }
  return first_error;
}

}  // namespace swirl
