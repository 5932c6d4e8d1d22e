#pragma once
// A WAV file written as the sound is mixed: 16-bit stereo PCM whose header
// is rewritten after every stretch that reaches the disk, so that the file
// tells the truth about its length wherever the run stops.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_sink.h"

namespace swirl {

class WavStream final : public AudioSink {
 public:
  // Creates `path` with an empty sound. Gives null with `error` set
  // ("cannot create "path": reason") when it cannot.
  static std::unique_ptr<WavStream> Open(const std::string& path, int rate, std::string* error);
  ~WavStream() override;
  WavStream(const WavStream&) = delete;
  WavStream& operator=(const WavStream&) = delete;

  void Consume(const int16_t* stereo, size_t frames) override;

  // Writes what is buffered and ends the sound after `frames` frames (what
  // was mixed past that is cut). Gives false with `error` set when a write
  // failed, now or earlier.
  bool Finish(uint64_t frames, std::string* error);

  // The first write error ("cannot write "path": reason"); empty while all is well.
  const std::string& error() const { return error_; }
  uint64_t frames() const { return frames_written_ + buffer_.size() / 4; }

 private:
  WavStream(std::FILE* file, std::string path, int rate) : file_(file), path_(std::move(path)), rate_(rate) {}
  bool Flush();
  bool WriteHeader(uint64_t frames);
  void Failed(int error_number);

  std::FILE* file_;
  std::string path_;
  int rate_;
  std::vector<uint8_t> buffer_;  // little-endian samples not yet written
  uint64_t frames_written_ = 0;
  std::string error_;
};

}  // namespace swirl
