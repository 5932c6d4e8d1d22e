#pragma once
// One-command video: raw 320x200 frames and the sound of the same emulated
// time are piped into ffmpeg, which scales them (nearest neighbour, to the
// 4:3 size asked for) and encodes them. The video is written under a
// temporary name and takes its own only when ffmpeg has finished it.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/frame_output.h"
#include "platform/audio_sink.h"
#include "platform/output_file.h"

namespace swirl {

struct RenderSettings {
  std::string path;  // .mp4, .mkv or .webm
  double fps = 60;
  int width = 1440, height = 1080;  // the picture is scaled to this whole size
  std::string codec;  // empty: h264, or vp9 for webm
  std::optional<int> crf;
  std::string preset;  // empty: the codec's default (veryfast for h264, fast for h265)
  int audio_rate = 48000;
  bool sound = true;  // false: a silent track all the same, so players agree on the length
  // How long ffmpeg may take no byte from swirl and write no byte of the
  // video before it counts as stuck and is ended; after a stop request the
  // second, shorter limit holds.
  double stall_seconds = 10;
  double stall_seconds_after_stop = 3;
};

// The encoder speeds of the h264 and h265 encoders, fastest first.
inline constexpr const char* kVideoPresets[] = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                                "medium",    "slow",      "slower",   "veryslow"};

// The codec a video at `path` is made with: `codec`, or when it is empty the
// container's default (vp9 for webm, h264 for the others).
std::string VideoCodec(const std::string& path, const std::string& codec);
// Whether `codec` takes one of kVideoPresets.
bool CodecTakesPreset(const std::string& codec);
// The encoder a video at `path` is made with, for the run's closing line:
// "h264, preset veryfast", "vp9".
std::string EncoderWords(const std::string& path, const std::string& codec, const std::string& preset);

// The container for `path` by its extension ("mp4", "matroska", "webm"), or
// empty when swirl makes no video of that kind.
std::string ContainerFor(const std::string& path);

// The ffmpeg command line for `settings`, writing `output`.
std::vector<std::string> FfmpegArguments(const RenderSettings& settings, const std::string& output);

class VideoRender final : public FrameOutput {
 public:
  // Whether ffmpeg can be run; if not, `why` is one line naming the package
  // and the alternatives.
  static bool Available(std::string* why);
  // Starts ffmpeg. Gives null with `error` set when it cannot.
  static std::unique_ptr<VideoRender> Start(const RenderSettings& settings, std::string* error);
  ~VideoRender() override;

  bool TakeFrame(const DisplayAdapter& display, uint64_t index) override;
  std::string failure() const override;
  // The sink for the run's sound.
  AudioSink* sound() { return &sound_; }

  // Ends the streams (the sound made exactly as long as `frames` frames at
  // the frame rate), waits for ffmpeg and puts the video in place.
  bool Finish(uint64_t frames, uint64_t sound_frames, std::string* error);

  // Ends ffmpeg and drops the video: the run failed elsewhere.
  void Cancel();

 private:
  class Pipe {
   public:
    Pipe(VideoRender& owner, int fd, size_t max_bytes) : owner_(owner), fd_(fd), max_bytes_(max_bytes) {}
    void Start();
    bool Push(std::vector<uint8_t> bytes);  // waits while full; false once failed
    void Close();                           // writes what is queued, then closes
    uint64_t bytes_pushed() const { return pushed_; }

   private:
    void Run();
    // Writes all of `bytes`, waiting while the pipe is full; false when
    // ffmpeg went away or is stuck (the failure is then said).
    bool WriteAll(const std::vector<uint8_t>& bytes);
    void Drop();  // with lock_ held: closes the pipe and empties the queue
    VideoRender& owner_;
    int fd_;
    size_t max_bytes_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::vector<uint8_t>> queue_;
    size_t queued_ = 0;
    bool closing_ = false;
    uint64_t pushed_ = 0;
    std::thread thread_;
  };
  class Sound final : public AudioSink {
   public:
    explicit Sound(VideoRender& owner) : owner_(owner) {}
    void Consume(const int16_t* stereo, size_t frames) override;
   private:
    VideoRender& owner_;
  };

  VideoRender(const RenderSettings& settings, pid_t pid, int video_fd, int audio_fd, OutputPlan plan);
  void Failed(const std::string& why);
  // Whether ffmpeg has shown no sign of life (a byte taken, a byte of the
  // video written) for longer than the limit; a stuck ffmpeg is then ended
  // and the failure said.
  bool Stuck();
  void SignOfLife();
  // Waits up to `wait_ms` (-1: for as long as it takes) for ffmpeg to exit;
  // true once it has, with its status kept.
  bool Reap(int wait_ms);
  void Kill();
  // Why ffmpeg ended, once reaped: empty when it made the video.
  std::string ExitReason() const;

  RenderSettings settings_;
  pid_t pid_;
  OutputPlan plan_;
  std::string part_;  // the file ffmpeg writes
  std::mutex reap_lock_;
  bool reaped_ = false;
  bool killed_ = false;  // ended by swirl for being stuck
  int status_ = 0;
  std::atomic<int64_t> last_life_ns_{0};
  int64_t part_size_ = -1;  // the video's size and change time when last looked at
  int64_t part_changed_ns_ = -1;
  Pipe video_, audio_;
  Sound sound_{*this};
  uint64_t sound_frames_sent_ = 0;
  mutable std::mutex error_lock_;
  std::string error_;
  bool finished_ = false;
};

}  // namespace swirl
