#include "host/web/web_session.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/setup_policy.h"
#include "core/demo_main.h"
#include "core/seek.h"
#include "core/timeline.h"

namespace swirl {

namespace {

// The first moment at which the machine has mixed `frames` frames at `rate`.
uint64_t TimeOfFrames(uint64_t frames, int rate) {
  const uint64_t r = static_cast<uint64_t>(rate);
  return (frames * Machine::kTimerHz + r - 1) / r;
}

}  // namespace

WebSession::WebSession(const WebSettings& settings)
    : settings_(settings), rgb_(320 * 200 * 3), rgba_(320 * 200 * 4, 255) {
  Build();
}

WebSession::~WebSession() = default;

void WebSession::Build() {
  demo_.reset();
  MachineConfig config;
  config.vesa = settings_.vesa;
  config.audio_rate = settings_.audio_rate;
  machine_ = std::make_unique<Machine>(config);
  audio_buffer_.Clear();
  if (settings_.keep_audio) machine_->SetAudioSink(&audio_buffer_);
  machine_->console().CaptureOutput(true);
  // The same setup as every host: the data files from the folder the page
  // put them in, the card as the setup policy attaches it (a page has no
  // ULTRASND of its own: the card sits at its usual place).
  machine_->files().SetResolver(DataResolver({settings_.data_dir}, /*verbose=*/false));
  if (settings_.sound) SetUpSoundCard(*machine_, settings_.exact_card);
  DemoOptions options;
  options.end_tick = settings_.end_tick;
  demo_ = std::make_unique<Demo>(*machine_, options);
  demo_->host = this;
  started_ = false;
  finished_ = false;
  seeking_ = false;
  composed_ahead_ = false;
  ahead_goes_on_ = true;
  audio_base_ = 0;
  audio_handed_ = 0;
  fps_base_pass_ = 0;
  fps_base_time_ = 0;
  wall_offset_ = 0;
}

bool WebSession::Start() {
  started_ = DemoStart(*demo_);
  if (started_ && settings_.start_tick > 0) ahead_goes_on_ = RunSeek(std::min(settings_.start_tick, LastTick()));
  return started_;
}

void WebSession::BeforeFrame(uint64_t pass) {
  if (pass == 0) return;  // the first frame is composed before any interrupt
  if (seeking_ && !settings_.deterministic()) {
    // A seek in real time: the clock is stopped, and each pass moves it by
    // one interrupt, as the native program seeks.
    machine_->RunTimerInterrupts(1);
  } else if (settings_.ticks_per_frame) {
    // As the native program does, a frame of many interrupts stops at the
    // show's end tick rather than running the rest of them for nothing.
    machine_->RunTimerInterrupts(*settings_.ticks_per_frame, [this] { return Tick() >= demo_->options.end_tick; });
  } else if (settings_.fps) {
    const double since = static_cast<double>(pass - fps_base_pass_) * Machine::kTimerHz / *settings_.fps;
    machine_->AdvanceTo(fps_base_time_ + static_cast<uint64_t>(std::floor(since)));
  }
}

bool WebSession::Frame() {
  if (!started_ || finished_) return false;
  if (composed_ahead_) {
    composed_ahead_ = false;
    return ahead_goes_on_;
  }
  const bool go_on = DemoFrame(*demo_);
  ScanOut();
  return go_on;
}

void WebSession::ScanOut() {
  machine_->display().ScanOut(rgb_.data());
  for (size_t p = 0; p < 320 * 200; ++p) std::memcpy(&rgba_[4 * p], &rgb_[3 * p], 3);
}

// Runs the passes of a seek to `tick` up to the one that composes, with the
// sound of the skipped time mixed (the card's voices move on) but not kept.
bool WebSession::RunSeek(uint32_t tick) {
  BeginSeek(*demo_, tick);
  seeking_ = true;
  machine_->SetAudioSink(nullptr);
  bool go_on = true;
  do {
    go_on = DemoFrame(*demo_);
  } while (go_on && demo_->seek.active);
  machine_->SetAudioSink(settings_.keep_audio ? &audio_buffer_ : nullptr);
  seeking_ = false;
  ScanOut();
  composed_ahead_ = true;
  // Every clock goes on from here.
  audio_base_ = machine_->audio_frames();
  audio_handed_ = 0;
  fps_base_pass_ = demo_->frames_presented;
  fps_base_time_ = machine_->Now();
  wall_offset_ = static_cast<int64_t>(machine_->Now()) - static_cast<int64_t>(std::floor(wall_seconds_ * Machine::kTimerHz));
  return go_on;
}

int WebSession::Finish() {
  if (!started_ || finished_) return machine_->exit_status();
  finished_ = true;
  return DemoFinish(*demo_);
}

const int16_t* WebSession::Audio(int frames) {
  audio_.assign(static_cast<size_t>(frames) * 2, 0);
  if (!started_ || finished_ || frames <= 0) return audio_.data();
  // The target counts from the last jump, so that an interrupt routine that
  // ran past the previous target (its card accesses take time) leaves its
  // extra sound for this request instead of moving the target on.
  audio_handed_ += static_cast<uint64_t>(frames);
  machine_->AdvanceTo(TimeOfFrames(audio_base_ + audio_handed_, machine_->audio_rate()));
  audio_buffer_.Take(audio_.data(), static_cast<size_t>(frames));
  return audio_.data();
}

void WebSession::AdvanceToSeconds(double seconds) {
  if (!started_ || finished_) return;
  wall_seconds_ = seconds;
  const int64_t until = static_cast<int64_t>(std::floor(seconds * Machine::kTimerHz)) + wall_offset_;
  if (until > 0) machine_->AdvanceTo(static_cast<uint64_t>(until));
}

void WebSession::KeepAudio(bool keep) {
  settings_.keep_audio = keep;
  machine_->SetAudioSink(keep ? &audio_buffer_ : nullptr);
}

bool WebSession::SeekTo(uint32_t tick) {
  if (!started_ || finished_) return false;
  tick = std::min(tick, LastTick());
  if (settings_.deterministic() || tick <= Tick()) return StartOver(tick);
  ahead_goes_on_ = RunSeek(tick);
  return ahead_goes_on_;
}

bool WebSession::Reload() {
  if (!started_ || finished_) return false;
  return StartOver(std::min(Tick(), LastTick()));
}

// Starts over: nothing of the showing before is left, and the schedule
// begins again at the first frame.
bool WebSession::StartOver(uint32_t tick) {
  Build();
  if (!DemoStart(*demo_)) return false;
  started_ = true;
  if (tick == 0) {
    ahead_goes_on_ = DemoFrame(*demo_);
    ScanOut();
    composed_ahead_ = true;
    wall_offset_ = -static_cast<int64_t>(std::floor(wall_seconds_ * Machine::kTimerHz));
    return ahead_goes_on_;
  }
  ahead_goes_on_ = RunSeek(tick);
  return ahead_goes_on_;
}

uint32_t WebSession::Tick() const { return demo_->timeline.TickCounter.load(std::memory_order_acquire); }

std::string WebSession::Messages() const {
  std::string text = machine_->console().captured();
  text += machine_->console().captured_errors();
  if (finished_) {
    for (const auto& [row, line] : machine_->mono_text().NonBlankRows()) text += line + "\n";
  }
  return text;
}

}  // namespace swirl
