#include "host/video_render.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <limits>

#include "common/cli_style.h"
#include "host/stop_signals.h"

extern char** environ;

namespace swirl {

namespace {

constexpr size_t kFrameBytes = 320 * 200 * 3;

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t at = 0;
  // The <= lets a trailing colon produce one last empty entry. An empty entry in PATH means the
  // current directory, so "/usr/bin:" searches /usr/bin and then ".".
  while (at <= dirs.size()) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(at, end - at);
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return "";
}

std::string Extension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Six significant digits without trailing zeros: 60 gives "60" and 59.94 gives "59.94".
std::string FrameRate(double fps) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.6g", fps);
  return text;
}

}  // namespace

std::string ContainerFor(const std::string& path) {
  const std::string ext = Extension(path);
  if (ext == ".mp4") return "mp4";
  if (ext == ".mkv") return "matroska";
  if (ext == ".webm") return "webm";
  return "";
}

std::string VideoCodec(const std::string& path, const std::string& codec) {
  if (!codec.empty()) return codec;
  return ContainerFor(path) == "webm" ? "vp9" : "h264";
}

bool CodecTakesPreset(const std::string& codec) { return codec == "h264" || codec == "h265"; }

namespace {

// The preset a render's encoder runs at: the one asked for, else the
// codec's default.
std::string PresetOf(const std::string& codec, const std::string& asked) {
  if (!asked.empty()) return asked;
  return codec == "h265" ? "fast" : "veryfast";
}

}  // namespace

std::string EncoderWords(const std::string& path, const std::string& codec, const std::string& preset) {
  const std::string used = VideoCodec(path, codec);
  return CodecTakesPreset(used) ? used + ", preset " + PresetOf(used, preset) : used;
}

std::vector<std::string> FfmpegArguments(const RenderSettings& s, const std::string& output) {
  const std::string container = ContainerFor(s.path);
  const std::string codec = VideoCodec(s.path, s.codec);
  std::vector<std::string> a = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
  // The frames: 320x200 in the 24-bit mode's byte order, at the run's rate.
  // Both inputs are described in full: no probing, which would read seconds
  // of one pipe before the other is opened, while swirl makes both together.
  for (const char* arg : {"-probesize", "32", "-analyzeduration", "0", "-thread_queue_size", "64", "-f", "rawvideo", "-pixel_format", "bgr24", "-video_size",
                          "320x200", "-framerate"}) {
    a.push_back(arg);
  }
  a.push_back(FrameRate(s.fps));
  a.insert(a.end(), {"-i", "pipe:0"});
  // The sound of the same emulated time.
  a.insert(a.end(), {"-probesize", "32", "-analyzeduration", "0", "-thread_queue_size", "1024", "-f", "s16le", "-ar", std::to_string(s.audio_rate), "-ac", "2",
                     "-i", "pipe:3"});
  // Nearest neighbour to the whole size: each emulated pixel a block, and
  // square pixels at the 4:3 shape the display had.
  a.insert(a.end(), {"-vf",
                     "scale=" + std::to_string(s.width) + ":" + std::to_string(s.height) + ":flags=neighbor,setsar=1",
                     "-map", "0:v", "-map", "1:a"});
  if (codec == "h264") {
    a.insert(a.end(), {"-c:v", "libx264", "-preset", PresetOf(codec, s.preset), "-pix_fmt", "yuv420p"});
    a.insert(a.end(), {"-crf", std::to_string(s.crf.value_or(18))});
  } else if (codec == "h265") {
    a.insert(a.end(), {"-c:v", "libx265", "-preset", PresetOf(codec, s.preset), "-pix_fmt", "yuv420p",
                       "-x265-params", "log-level=error"});
    a.insert(a.end(), {"-crf", std::to_string(s.crf.value_or(22))});
    if (container == "mp4") a.insert(a.end(), {"-tag:v", "hvc1"});
  } else if (codec == "vp9") {
    a.insert(a.end(), {"-c:v", "libvpx-vp9", "-b:v", "0", "-row-mt", "1", "-deadline", "good", "-cpu-used", "5",
                       "-pix_fmt", "yuv420p"});
    a.insert(a.end(), {"-crf", std::to_string(s.crf.value_or(30))});
  } else {  // av1
    a.insert(a.end(), {"-c:v", "libsvtav1", "-preset", "8", "-pix_fmt", "yuv420p"});
    a.insert(a.end(), {"-crf", std::to_string(s.crf.value_or(30))});
  }
  if (container == "webm") {
    a.insert(a.end(), {"-c:a", "libopus", "-b:a", "160k"});
  } else {
    a.insert(a.end(), {"-c:a", "aac", "-b:a", "192k"});
  }
  if (container == "mp4") a.insert(a.end(), {"-movflags", "+faststart"});
  a.insert(a.end(), {"-f", container, output});
  return a;
}

bool VideoRender::Available(std::string* why) {
  if (!FindProgram("ffmpeg").empty()) return true;
  if (why) {
    *why = "--render needs ffmpeg, which is not installed (Debian package \"ffmpeg\"); without it, capture with "
           "--frames DIR and --wav FILE";
  }
  return false;
}

std::unique_ptr<VideoRender> VideoRender::Start(const RenderSettings& settings, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return nullptr;
  };
  if (ContainerFor(settings.path).empty()) {
    return fail("cannot make the video " + cli::Quoted(settings.path) + ": its name must end in .mp4, .mkv or .webm");
  }
  const std::string ffmpeg = FindProgram("ffmpeg");
  if (ffmpeg.empty()) {
    std::string why;
    Available(&why);
    return fail(why);
  }
  // Under a temporary name of this run's own, beside the file a link
  // points to; straight into a FIFO.
  const OutputPlan plan = PlanOutput(settings.path);
  int video[2], audio[2];
  if (pipe2(video, O_CLOEXEC) != 0) return fail("cannot start ffmpeg: " + cli::SystemReason());
  if (pipe2(audio, O_CLOEXEC) != 0) {
    close(video[0]);
    close(video[1]);
    return fail("cannot start ffmpeg: " + cli::SystemReason());
  }
  std::vector<std::string> args = FfmpegArguments(settings, plan.direct() ? plan.target : plan.temporary);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, video[0], 0);
  posix_spawn_file_actions_adddup2(&actions, audio[0], 3);
  // In a process group of its own, so that Ctrl+C at the terminal reaches
  // swirl alone, which then ends the show and finishes the video.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  // The AV1 encoder writes its banner unless told to keep to errors.
  std::vector<char*> env;
  std::string svt_log = "SVT_LOG=1";
  for (char** v = environ; *v != nullptr; ++v) {
    if (std::strncmp(*v, "SVT_LOG=", 8) != 0) env.push_back(*v);
  }
  env.push_back(svt_log.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  int e = posix_spawn(&pid, ffmpeg.c_str(), &actions, &attributes, argv.data(), env.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(video[0]);
  close(audio[0]);
  if (e != 0) {
    close(video[1]);
    close(audio[1]);
    return fail("cannot start ffmpeg: " + cli::SystemReason(e));
  }
  return std::unique_ptr<VideoRender>(new VideoRender(settings, pid, video[1], audio[1], plan));
}

VideoRender::VideoRender(const RenderSettings& settings, pid_t pid, int video_fd, int audio_fd, OutputPlan plan)
    : settings_(settings),
      pid_(pid),
      plan_(std::move(plan)),
      part_(plan_.direct() ? plan_.target : plan_.temporary),
      video_(*this, video_fd, 16 * kFrameBytes),
      audio_(*this, audio_fd, std::numeric_limits<size_t>::max()) {
  SignOfLife();
  // A second stop signal ends swirl at once: ffmpeg goes with it, and the
  // unfinished video is removed.
  CleanUpOnForcedExit(pid_, plan_.temporary);
  video_.Start();
  audio_.Start();
}

VideoRender::~VideoRender() { Cancel(); }

void VideoRender::Cancel() {
  if (finished_) return;
  std::string ignored;
  Failed("the run stopped before the video was finished");
  Finish(0, 0, &ignored);
}

void VideoRender::Failed(const std::string& why) {
  std::lock_guard lock(error_lock_);
  // The first reason is kept, since later failures tend to follow from it.
  if (error_.empty()) error_ = why;
}

std::string VideoRender::failure() const {
  std::lock_guard lock(error_lock_);
  return error_;
}

namespace {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", s);
  return text;
}

}  // namespace

void VideoRender::SignOfLife() { last_life_ns_.store(NowNs(), std::memory_order_relaxed); }

bool VideoRender::Stuck() {
  {
    // The video growing or being rewritten (the index moved to the front
    // at the end) is ffmpeg at work too.
    std::lock_guard lock(reap_lock_);
    struct stat info;
    if (::stat(part_.c_str(), &info) == 0) {
      const int64_t changed = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
      if (info.st_size != part_size_ || changed != part_changed_ns_) {
        part_size_ = info.st_size;
        part_changed_ns_ = changed;
        SignOfLife();
      }
    }
  }
  const double limit = StopRequested() ? std::min(settings_.stall_seconds, settings_.stall_seconds_after_stop)
                                       : settings_.stall_seconds;
  const double idle = static_cast<double>(NowNs() - last_life_ns_.load(std::memory_order_relaxed)) * 1e-9;
  if (idle <= limit) return false;
  Failed("ffmpeg took no frame and wrote nothing of " + cli::Quoted(settings_.path) + " for " + Seconds(limit) +
         "; it was ended, and the video was not made");
  Kill();
  return true;
}

bool VideoRender::Reap(int wait_ms) {
  std::lock_guard lock(reap_lock_);
  const int64_t until = NowNs() + static_cast<int64_t>(wait_ms) * 1000000;
  while (!reaped_) {
    int status = 0;
    const pid_t got = waitpid(pid_, &status, WNOHANG);
    if (got == pid_) {
      reaped_ = true;
      status_ = status;
      break;
    }
    if (got < 0 && errno != EINTR) {  // not ours to wait for any more: count it as failed
      reaped_ = true;
      status_ = -1;
      break;
    }
    if (wait_ms >= 0 && NowNs() >= until) break;
    usleep(10000);
  }
  return reaped_;
}

void VideoRender::Kill() {
  std::lock_guard lock(reap_lock_);
  if (reaped_ || killed_) return;
  killed_ = true;
  ::kill(pid_, SIGKILL);
}

std::string VideoRender::ExitReason() const {
  const std::string video = cli::Quoted(settings_.path);
  if (status_ == -1) return "ffmpeg's end could not be seen; " + video + " was not made";
  if (WIFEXITED(status_) && WEXITSTATUS(status_) == 0) return "";
  if (WIFEXITED(status_)) {
    return "ffmpeg could not make " + video + ": it exited with status " + std::to_string(WEXITSTATUS(status_)) +
           " (its message above says why)";
  }
  if (WIFSIGNALED(status_)) {
    const int sig = WTERMSIG(status_);
    return "ffmpeg was ended by signal " + std::to_string(sig) + " (" + strsignal(sig) + ") before it made " + video;
  }
  return "ffmpeg ended before it made " + video;
}

void VideoRender::Pipe::Start() {
  thread_ = std::thread([this] { Run(); });
}

bool VideoRender::Pipe::Push(std::vector<uint8_t> bytes) {
  std::unique_lock lock(lock_);
  // An empty queue admits a buffer of any size, so one larger than the limit cannot wait for ever.
  // A negative fd_ ends the wait after a failure, when nothing will be drained any more.
  changed_.wait(lock, [&] { return queued_ + bytes.size() <= max_bytes_ || queue_.empty() || fd_ < 0; });
  if (fd_ < 0) return false;
  queued_ += bytes.size();
  pushed_ += bytes.size();
  queue_.push_back(std::move(bytes));
  changed_.notify_all();
  return true;
}

bool VideoRender::Pipe::WriteAll(const std::vector<uint8_t>& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + at, bytes.size() - at);
    if (n > 0) {
      at += static_cast<size_t>(n);
      owner_.SignOfLife();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // The pipe is full: wait for ffmpeg to take some, looking at it
      // every tenth of a second, so that one that stopped reading, or a
      // stop request, is seen.
      struct pollfd p = {fd_, POLLOUT, 0};
      if (::poll(&p, 1, 100) == 0 && owner_.Stuck()) return false;
      continue;
    }
    // ffmpeg closed its end: it ended, or is ending. Its status says why.
    const std::string why = owner_.Reap(2000) ? owner_.ExitReason() : "";
    owner_.Failed(!why.empty() ? why : "ffmpeg stopped taking the video");
    return false;
  }
  return true;
}

void VideoRender::Pipe::Drop() {
  queue_.clear();
  queued_ = 0;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  changed_.notify_all();
}

void VideoRender::Pipe::Run() {
  // Written without blocking, so that the writer keeps an eye on ffmpeg.
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  std::unique_lock lock(lock_);
  for (;;) {
    changed_.wait(lock, [&] { return !queue_.empty() || closing_; });
    if (queue_.empty()) break;
    std::vector<uint8_t> bytes = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    owner_.SignOfLife();  // the wait for ffmpeg to take these starts now
    const bool ok = WriteAll(bytes);
    lock.lock();
    queued_ -= bytes.size();
    if (!ok) {
      Drop();
      return;
    }
    changed_.notify_all();
  }
  Drop();
}

void VideoRender::Pipe::Close() {
  {
    std::lock_guard lock(lock_);
    closing_ = true;
  }
  changed_.notify_all();
  // Returns once Run has written the queue and closed the descriptor, which is how ffmpeg learns
  // that this input has ended.
  if (thread_.joinable()) thread_.join();
}

void VideoRender::Sound::Consume(const int16_t* stereo, size_t frames) {
  // Little-endian samples, as ffmpeg was told.
  std::vector<uint8_t> bytes(frames * 4);
  for (size_t i = 0; i < frames * 2; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(stereo[i]);
    bytes[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(stereo[i]) >> 8);
  }
  // Counted in stereo frames of 4 bytes, the unit in which Finish works out the missing sound.
  owner_.sound_frames_sent_ += frames;
  owner_.audio_.Push(std::move(bytes));
}

bool VideoRender::TakeFrame(const DisplayAdapter& display, uint64_t) {
  if (!failure().empty()) return false;
  std::vector<uint8_t> bytes(kFrameBytes);
  if (display.layout() == PixelLayout::kBgr24) {
    std::memcpy(bytes.data(), display.memory().data(), kFrameBytes);
  } else {
    std::vector<uint8_t> rgb(kFrameBytes);
    display.ScanOut(rgb.data());
    for (size_t p = 0; p < kFrameBytes; p += 3) {
      bytes[p] = rgb[p + 2];
      bytes[p + 1] = rgb[p + 1];
      bytes[p + 2] = rgb[p];
    }
  }
  return video_.Push(std::move(bytes)) && failure().empty();
}

bool VideoRender::Finish(uint64_t frames, uint64_t sound_frames, std::string* error) {
  if (finished_) return failure().empty();
  finished_ = true;
  (void)sound_frames;
  // The sound as long as the video to the sample: frames / fps seconds. What
  // was mixed past it is not sent; what is missing (the last frame's time)
  // is silence.
  const uint64_t want =
      static_cast<uint64_t>(static_cast<double>(frames) * settings_.audio_rate / settings_.fps + 0.5);
  if (sound_frames_sent_ < want && failure().empty()) {
    std::vector<uint8_t> silence((want - sound_frames_sent_) * 4, 0);
    audio_.Push(std::move(silence));
  }
  video_.Close();
  audio_.Close();
  // ffmpeg has all it will get: it ends once it has written the video,
  // unless it is stuck, which Stuck() sees and ends. A video that failed
  // is not waited for.
  if (!failure().empty()) Kill();
  SignOfLife();
  while (!Reap(50)) Stuck();
  ForgetOnForcedExit(pid_);
  if (failure().empty()) {
    if (const std::string why = ExitReason(); !why.empty()) Failed(why);
  }
  if (failure().empty()) {
    if (const int e = CommitOutput(plan_); e != 0) Failed("cannot write " + cli::Quoted(settings_.path) + ": " + cli::SystemReason(e));
  }
  if (!failure().empty()) {
    AbandonOutput(plan_);
    if (error) *error = failure();
    return false;
  }
  return true;
}

}  // namespace swirl
