#include "host/live_data.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/cli_style.h"
#include "common/setup_policy.h"
#include "core/demo_main.h"
#include "core/resource_layout.h"
#include "music/module_format.h"

namespace swirl {

namespace fs = std::filesystem;

namespace {

const char* const kDataFiles[] = {kResourceFileName, kTuneFileName};

// The largest data files the show can read: a DOS file's size is 32-bit
// (omena.dat is read from its tail, so below that any size will do), and
// tune.dat must fit the module buffer.
uint64_t LargestDataFile(const std::string& name) {
  return name == kTuneFileName ? kModuleBufferBytes : uint64_t{0xFFFFFFFF};
}

bool CopyInto(const std::string& from, const fs::path& to, std::string* why) {
  // Copied under a temporary name and renamed into place, so that the show's
  // folder never holds a partial file.
  const fs::path temp = to.parent_path() / (".incoming-" + to.filename().string());
  const std::string name = to.filename().string();
  std::error_code ec;
  const uint64_t size = fs::file_size(from, ec);
  if (!ec && size > LargestDataFile(name)) {
    *why = cli::Quoted(from) + " has " + std::to_string(size) + " bytes, more than the show can read (" +
           (name == kTuneFileName ? "the module buffer holds " : "a DOS file holds at most ") +
           std::to_string(LargestDataFile(name)) + "); it is not copied";
    return false;
  }
  if (!ec && name == kResourceFileName && size > kResourceBlockSize) {
    // The show reads the block at the file's tail: the copy is the block,
    // whatever lies in front of it.
    std::ifstream in(from, std::ios::binary);
    std::vector<char> block(kResourceBlockSize);
    in.seekg(-static_cast<std::streamoff>(kResourceBlockSize), std::ios::end);
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    out.close();
    if (!in || !out) ec = std::make_error_code(std::errc::io_error);
  } else {
    fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
  }
  if (!ec) fs::rename(temp, to, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    *why = "cannot copy " + cli::Quoted(from) + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<LiveData> LiveData::Open(const ShowSetup& setup, std::string* error,
                                         std::chrono::milliseconds settle) {
  std::string pattern = (fs::temp_directory_path() / "swirl-live-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    *error = "cannot make a folder for the live data files: " + cli::SystemReason();
    return nullptr;
  }
  std::vector<std::string> sources;
  for (const char* name : kDataFiles) {
    const std::string source = FindDataFile(setup.data_folders, name);
    sources.push_back(source);
    // A missing file is watched all the same: it may be made later.
    if (fs::exists(source) && !CopyInto(source, fs::path(pattern) / name, error)) {
      std::error_code ec;
      fs::remove_all(pattern, ec);
      return nullptr;
    }
  }
  return std::unique_ptr<LiveData>(new LiveData(setup, pattern, std::move(sources), settle));
}

LiveData::LiveData(const ShowSetup& setup, std::string folder, std::vector<std::string> sources,
                   std::chrono::milliseconds settle)
    : setup_(setup), folder_(std::move(folder)), watcher_(std::move(sources), settle) {
  setup_.verbose = false;
}

LiveData::~LiveData() {
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

bool LiveData::Check(const std::string& folder, std::string* why) const {
  // The startup on a machine of its own, with its messages kept: a version
  // the startup would end on, report damage in, or play without its music
  // is refused.
  ShowSetup setup = setup_;
  setup.data_folders = {folder};
  std::unique_ptr<Show> show = BuildShow(setup);
  Console& console = show->pc->console();
  console.CaptureOutput(true);
  const bool started = DemoStart(*show->demo);
  const int damaged = show->demo->damaged_resources;
  std::string errors = console.captured_errors();
  while (!errors.empty() && errors.back() == '\n') errors.pop_back();
  if (const size_t nl = errors.find('\n'); nl != std::string::npos) errors = errors.substr(0, nl) + " ...";
  if (!started) {
    *why = errors.empty() ? "the startup refused it" : errors;
    return false;
  }
  if (damaged > 0) {
    *why = errors.empty() ? std::to_string(damaged) + " damaged entries" : errors;
    return false;
  }
  if (setup.sound && show->pc->sound_card() != nullptr && !show->demo->music_on) {
    *why = errors.empty() ? "the music does not load" : errors;
    return false;
  }
  return true;
}

LiveData::Change LiveData::Poll(Clock::time_point now) {
  std::vector<std::string> changed = watcher_.Poll(now);
  if (changed.empty()) return Change::kNone;
  // The new versions are put beside the current copies of the others and
  // checked together, as the show would read them.
  const fs::path staging = fs::path(folder_) / "next";
  std::error_code ec;
  fs::remove_all(staging, ec);
  fs::create_directories(staging, ec);
  std::string why;
  bool ok = !ec;
  if (ec) why = "cannot make " + cli::Quoted(staging.string()) + ": " + ec.message();
  for (const char* name : kDataFiles) {
    if (!ok) break;
    const fs::path current = fs::path(folder_) / name;
    bool is_new = false;
    for (const std::string& c : changed) is_new = is_new || fs::path(c).filename() == name;
    std::string source;
    for (const std::string& w : watcher_.paths()) {
      if (fs::path(w).filename() == name) source = w;
    }
    if (is_new) {
      ok = CopyInto(source, staging / name, &why);
    } else if (fs::exists(current)) {
      ok = CopyInto(current.string(), staging / name, &why);
    }
  }
  std::string names;
  for (const std::string& c : changed) names += (names.empty() ? "" : " and ") + fs::path(c).filename().string();
  if (ok && Check(staging.string(), &why)) {
    for (const char* name : kDataFiles) {
      if (fs::exists(staging / name)) fs::rename(staging / name, fs::path(folder_) / name, ec);
      if (ec) {
        ok = false;
        why = "cannot take the new " + std::string(name) + ": " + ec.message();
        break;
      }
    }
  } else {
    ok = false;
  }
  fs::remove_all(staging, ec);
  // The checks name the files where they read them; the user knows them by
  // their names.
  for (const char* name : kDataFiles) {
    const std::string where = (staging / name).string();
    for (size_t at; (at = why.find(where)) != std::string::npos;) why.replace(at, where.size(), name);
  }
  message_time_ = now;
  if (!ok) {
    message_ = names + " refused: " + why;
    return Change::kRefused;
  }
  message_ = names + " reloaded";
  return Change::kReloaded;
}

}  // namespace swirl
