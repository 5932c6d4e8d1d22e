#pragma once
// A WAV file written as the sound is mixed: 16-bit stereo PCM whose header
// is rewritten after every stretch that reaches the disk, so that the file
// tells the truth about its length wherever the run stops. It is written by
// the rule for whole files (platform/output_file.h): under a temporary name
// that takes the file's own at Finish, so a run that fails leaves the old
// file as it was. A FIFO or a device is written straight into as a stream,
// its header giving the largest length, as streamed WAV files do.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_sink.h"
#include "platform/output_file.h"

namespace swirl {

class WavStream final : public AudioSink {
 public:
  // Creates the file for `path` with an empty sound. Gives null with `error`
  // set ("cannot create "path": reason") when it cannot. A FIFO that
  // nothing reads yet is waited for until `give_up` says so.
  static std::unique_ptr<WavStream> Open(const std::string& path, int rate, std::string* error,
                                         const std::function<bool()>& give_up = {});
  ~WavStream() override;
  WavStream(const WavStream&) = delete;
  WavStream& operator=(const WavStream&) = delete;

  void Consume(const int16_t* stereo, size_t frames) override;

  // Writes what is buffered and ends the sound after `frames` frames (what
  // was mixed past that is cut). Gives false with `error` set when a write
  // failed, now or earlier.
  bool Finish(uint64_t frames, std::string* error);

  // Drops the file: the old one at the path stays (a FIFO or a device has
  // had what was written).
  void Cancel();

  // The first write error ("cannot write "path": reason"); empty while all is well.
  const std::string& error() const { return error_; }
  uint64_t frames() const { return frames_written_ + buffer_.size() / 4; }
  // The file written until Finish: the temporary, or the FIFO or device.
  const std::string& writing() const { return plan_.direct() ? plan_.target : plan_.temporary; }

 private:
  WavStream(std::FILE* file, std::string path, int rate, OutputPlan plan)
      : file_(file), path_(std::move(path)), rate_(rate), plan_(std::move(plan)) {}
  bool Flush();
  bool WriteHeader(uint64_t frames);
  void Failed(int error_number);

  std::FILE* file_;
  std::string path_;
  int rate_;
  OutputPlan plan_;
  bool stream_ = false;  // a pipe or device: the header is written once
  bool finished_ = false;
  std::vector<uint8_t> buffer_;  // little-endian samples not yet written
  uint64_t frames_written_ = 0;
  std::string error_;
};

}  // namespace swirl
