#pragma once
// The data files of a development session, kept live: the show reads private
// copies of omena.dat and tune.dat, and the files the user edits are watched.
// When one of them has changed and settled, the new version is checked as
// the startup checks it, on a machine of its own; a good version replaces
// the private copy (the host then rebuilds the show and brings it back to
// the tick it was at), a bad one is refused with its reason and the show
// goes on with what it had. The show never reads a file half-written or one
// that was not checked, whatever the editor does meanwhile.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host/file_watcher.h"
#include "host/show.h"

namespace swirl {

class LiveData {
 public:
  using Clock = FileWatcher::Clock;
  enum class Change { kNone, kReloaded, kRefused };

  // Copies the data files found in setup.data_folders into a private folder
  // and watches the user's own files. Gives nullptr with `error` when the private
  // folder cannot be made.
  static std::unique_ptr<LiveData> Open(const ShowSetup& setup, std::string* error,
                                        std::chrono::milliseconds settle = std::chrono::milliseconds(250));
  ~LiveData();
  LiveData(const LiveData&) = delete;
  LiveData& operator=(const LiveData&) = delete;

  // The folder the show reads its data files from.
  const std::string& folder() const { return folder_; }
  // The files being watched (the user's own).
  const std::vector<std::string>& watched() const { return watcher_.paths(); }

  // Looks for settled changes and checks them. kReloaded: the private copy
  // now holds the new version; rebuild the show. kRefused: message() says
  // why; the private copy is as it was.
  Change Poll(Clock::time_point now);

  // What the last change did, for the overlay and the console.
  const std::string& message() const { return message_; }
  Clock::time_point message_time() const { return message_time_; }

 private:
  LiveData(const ShowSetup& setup, std::string folder, std::vector<std::string> sources,
           std::chrono::milliseconds settle);
  bool Check(const std::string& folder, std::string* why) const;

  ShowSetup setup_;
  std::string folder_;
  FileWatcher watcher_;
  std::string message_;
  Clock::time_point message_time_{};
};

}  // namespace swirl
