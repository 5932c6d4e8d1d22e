#pragma once
// One showing of the production in a browser page: the emulated PC, the
// production on it, and the clock the page drives.
//
// A page has no threads, so nothing runs by itself: the page calls Frame()
// once per display refresh, and in real time it moves the clock with
// Audio() (the sound the page plays: emulated time advances by exactly what
// was mixed) or with AdvanceToSeconds() (the page's own clock, when there is
// no sound). In the deterministic mode the clock moves only between frames,
// by a fixed number of timer interrupts or to the moment of a fixed rate.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/demo.h"
#include "core/frame_host.h"
#include "platform/audio_buffer.h"
#include "platform/machine.h"

namespace swirl {

struct WebSettings {
  int audio_rate = 48000;   // the page's audio output rate
  bool sound = true;        // the emulated PC has a sound card
  bool exact_card = false;  // the card without the smoothing glide
  bool keep_audio = false;  // the page plays the mixed sound (Audio())
  VesaOffer vesa = VesaOffer::kAll;
  uint32_t end_tick = kEndTick;
  uint32_t start_tick = 0;                  // the show begins here, as the native --start-tick
  std::optional<uint32_t> ticks_per_frame;  // deterministic: interrupts between frames
  std::optional<double> fps;                // deterministic: frame k at k / fps seconds
  std::string data_dir = "/data";           // where the page put omena.dat and tune.dat

  bool deterministic() const { return ticks_per_frame.has_value() || fps.has_value(); }
};

class WebSession final : public FrameHost {
 public:
  explicit WebSession(const WebSettings& settings);
  ~WebSession() override;
  WebSession(const WebSession&) = delete;
  WebSession& operator=(const WebSession&) = delete;

  // The production's startup, then the seek to the start tick. False when
  // it failed; Messages() says why.
  bool Start();
  // One frame: false when the production ends after it. The presented
  // picture is then in Picture(). After a seek, the first call gives the
  // frame the seek composed.
  bool Frame();
  // Shutdown; gives the exit status.
  int Finish();

  // The screen as 320x200 pixels of red, green, blue, alpha (alpha 255).
  const uint8_t* Picture() const { return rgba_.data(); }

  // Real time with sound: advances emulated time until `frames` more frames
  // of sound are mixed, and gives them (stereo, 16-bit, interleaved).
  const int16_t* Audio(int frames);
  // Real time without sound: emulated time follows the page's clock,
  // `seconds` after the show started.
  void AdvanceToSeconds(double seconds);

  // Whether Audio() is to be called: the mixed sound is kept until then.
  void KeepAudio(bool keep);

  // Brings the show to `tick` with the exact seek of the native program and
  // composes the frame there (Frame() then gives it). Never past the end: a
  // tick at or after the end tick goes to the tick before it. In real time
  // the seek goes forward in place with the clock stopped, one interrupt a
  // pass, and back by starting over; in the deterministic mode it always
  // starts over, so that the frames from there on are those of the native
  // program begun at that tick with the same schedule. Gives false when the
  // production ended (or failed to start over) meanwhile.
  bool SeekTo(uint32_t tick);
  // Rebuilds the show from the data files as they are now (after an edit)
  // and brings it back to the tick it was at, as the native development
  // mode does: the production starts over and seeks there, on the same
  // schedule, so the frame is the one a showing of the new files begun at
  // that tick gives. Gives false when it does not start again or ended.
  bool Reload();
  // The last tick a seek can reach.
  uint32_t LastTick() const { return settings_.end_tick > 0 ? settings_.end_tick - 1 : 0; }

  void KeyEvent(uint8_t scan_code) { machine_->keyboard().KeyEvent(scan_code); }
  uint32_t Tick() const;
  uint64_t Now() const { return machine_->Now(); }
  uint64_t Frames() const { return demo_->frames_presented; }
  bool Started() const { return started_; }
  // What the production printed: its console text, its error lines, and the
  // secondary display's lines after Finish().
  std::string Messages() const;

  void BeforeFrame(uint64_t pass) override;

 private:
  void Build();
  bool RunSeek(uint32_t tick);
  bool StartOver(uint32_t tick);
  void ScanOut();

  WebSettings settings_;
  std::unique_ptr<Machine> machine_;
  std::unique_ptr<Demo> demo_;
  bool started_ = false;
  bool finished_ = false;
  bool seeking_ = false;       // the passes of a seek run, with the clock stopped in real time
  bool composed_ahead_ = false;  // a seek composed the frame the next Frame() gives
  bool ahead_goes_on_ = true;
  std::vector<uint8_t> rgb_;
  std::vector<uint8_t> rgba_;
  std::vector<int16_t> audio_;
  AudioBuffer audio_buffer_;  // the mixed sound, kept for Audio() while the page plays it
  // Each clock counts from the start or the last jump: the sound in frames
  // mixed then and handed out since, the fixed rate in frames presented, the
  // page's clock by the emulated time its seconds map to.
  uint64_t audio_base_ = 0;
  uint64_t audio_handed_ = 0;
  uint64_t fps_base_pass_ = 0;
  uint64_t fps_base_time_ = 0;
  double wall_seconds_ = 0;
  int64_t wall_offset_ = 0;
};

}  // namespace swirl
