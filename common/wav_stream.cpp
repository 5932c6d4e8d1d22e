/*
 * Gathers mixed samples in memory and writes them out once 256 KiB have come together. Open
 * creates the file with a header for no sound, Consume fills the buffer and calls Flush, and
 * Finish writes the rest, trims the length and commits the output; Cancel, which the destructor
 * also calls, abandons an unfinished one. The first error stays in error_, turns later Consume and
 * Flush calls into no-ops and comes out at Finish.
 */
#include "common/wav_stream.h"

#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>

#include "common/cli_style.h"
#include "common/wav_file.h"

namespace swirl {

namespace {

constexpr size_t kFlushBytes = 256 * 1024;
// The header's first size field holds 36 plus the data bytes in 32 bits, so the data must stay 36
// below the largest 32-bit value.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

[[maybe_unused]] void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

std::unique_ptr<WavStream> WavStream::Open(const std::string& path, int rate, std::string* error,
                                           const std::function<bool()>& give_up) {
  OutputPlan plan = PlanOutput(path);
  const int fd = OpenOutput(plan, give_up);
  std::FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (file == nullptr) {
    // Saved first, since the close and the clean-up below may change errno.
    const int e = errno;
    if (fd >= 0) ::close(fd);
    AbandonOutput(plan);
    if (error) {
      *error = "cannot create " + cli::Quoted(path) + ": " +
               (e == EINTR && plan.direct() ? std::string("the run was stopped while no program read the pipe")
                                            : cli::SystemReason(e));
    }
    return nullptr;
  }
  std::unique_ptr<WavStream> wav(new WavStream(file, path, rate, std::move(plan)));
  wav->stream_ = wav->plan_.direct() && ::lseek(fd, 0, SEEK_CUR) < 0;
  // Room for the block that crosses the limit: up to 4096 frames of 4 bytes fit without a
  // reallocation.
  wav->buffer_.reserve(kFlushBytes + 4 * 4096);
  if (!wav->WriteHeader(0)) {
    if (error) *error = wav->error_;
    return nullptr;
  }
  return wav;
}

WavStream::~WavStream() { Cancel(); }

// Does nothing after Finish, which leaves file_ null and finished_ true; a second call is harmless
// for the same reason.
void WavStream::Cancel() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!finished_) AbandonOutput(plan_);
  finished_ = true;
}

void WavStream::Failed(int error_number) {
  if (error_.empty()) error_ = "cannot write " + cli::Quoted(path_) + ": " + cli::SystemReason(error_number);
}

bool WavStream::WriteHeader(uint64_t frames) {
  uint8_t header[kWavHeaderBytes];
  if (stream_) {
    // Once, before any sound, with the largest length there is.
    if (frames_written_ > 0 || !buffer_.empty() || frames > 0) return true;
    MakeWavHeader(header, kMaxDataBytes / 4, rate_);
    errno = 0;
    const bool ok = std::fwrite(header, 1, sizeof(header), file_) == sizeof(header) && std::fflush(file_) == 0;
    if (!ok) Failed(errno != 0 ? errno : EIO);
    return ok;
  }
  MakeWavHeader(header, frames, rate_);
  // Stdio may fail without setting errno; a value still 0 afterwards is reported as EIO.
  errno = 0;
  // The last seek returns to the end, so that the next samples are appended and do not overwrite
  // the sound after the header.
  bool ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header, 1, sizeof(header), file_) == sizeof(header) &&
            std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_END) == 0;
  if (!ok) Failed(errno != 0 ? errno : EIO);
  return ok;
}

void WavStream::Consume(const int16_t* stereo, size_t frames) {
  if (!error_.empty()) return;
  // Samples little-endian, whatever the host's byte order.
  if constexpr (std::endian::native == std::endian::little) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(stereo);
    buffer_.insert(buffer_.end(), bytes, bytes + frames * 4);
  } else {
    const size_t at = buffer_.size();
    buffer_.resize(at + frames * 4);
    for (size_t i = 0; i < frames * 2; ++i) Put16(buffer_.data() + at + 2 * i, static_cast<uint16_t>(stereo[i]));
  }
  if (buffer_.size() >= kFlushBytes) Flush();
}

bool WavStream::Flush() {
  if (!error_.empty()) return false;
  if (buffer_.empty()) return true;
  const uint64_t frames = buffer_.size() / 4;
  if ((frames_written_ + frames) * 4 > kMaxDataBytes) {
    error_ = "cannot write " + cli::Quoted(path_) + ": the sound is too long for a WAV file";
    return false;
  }
  errno = 0;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size() || std::fflush(file_) != 0) {
    Failed(errno != 0 ? errno : EIO);
    // What reached the disk stays counted by the header: cut the file back to it.
    if (!stream_ && ftruncate(fileno(file_), static_cast<off_t>(44 + frames_written_ * 4)) == 0) {
      WriteHeader(frames_written_);
    }
    return false;
  }
  frames_written_ += frames;
  buffer_.clear();
  return WriteHeader(frames_written_);
}

bool WavStream::Finish(uint64_t frames, std::string* error) {
  // With 1000 frames written, 500 held and an end at 1200, 200 frames (800 bytes) stay in the
  // buffer; an end at 900 empties it.
  if (stream_ && frames < frames_written_ + buffer_.size() / 4) {
    // A stream cannot be cut back: what is still held is cut instead.
    buffer_.resize(frames > frames_written_ ? (frames - frames_written_) * 4 : 0);
  }
  Flush();
  if (error_.empty() && !stream_ && frames < frames_written_) {
    // Flush has emptied stdio's buffer by now, so no late write can lengthen the file after the
    // cut.
    if (ftruncate(fileno(file_), static_cast<off_t>(44 + frames * 4)) != 0) {
      Failed(errno);
    } else {
      frames_written_ = frames;
      WriteHeader(frames_written_);
    }
  }
  // Closing can bring up a last write error, so it comes before the commit: the output takes its
  // final name only when nothing has failed.
  if (file_ != nullptr && std::fclose(file_) != 0) Failed(errno);
  file_ = nullptr;
  if (error_.empty()) {
    if (const int e = CommitOutput(plan_); e != 0) Failed(e);
  }
  if (!error_.empty()) AbandonOutput(plan_);
  finished_ = true;
  if (!error_.empty() && error) *error = error_;
  return error_.empty();
}

}  // namespace swirl
