// swirl-pack init: a folder of the user's own with the data files to edit.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/cli_style.h"
#include "tools/swirl_pack/pack_commands.h"

namespace swirl {
namespace {

namespace fs = std::filesystem;

// The files a data folder holds that a user edits: the resource file, the
// tune as the player reads it, and the tune as a tracker edits it.
constexpr const char* kDataFiles[] = {"omena.dat", "tune.dat", "tune.xm"};

// This program's own path, from /proc.
fs::path ProgramPath() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self;
}

bool HasData(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(folder / "omena.dat", ec);
}

// The build's data folder when this program is the build's, else the
// installed one beside the program (<prefix>/bin and <prefix>/share/swirl),
// as for swirl: an installed program never copies from the build it was
// installed from.
fs::path DefaultSource() {
  const fs::path self = ProgramPath();
#ifdef SWIRL_BUILD_DATA_DIR
  std::error_code ec;
  if (!self.empty() && fs::equivalent(self.parent_path(), fs::path(SWIRL_BUILD_TOOL_DIR), ec)) {
    return SWIRL_BUILD_DATA_DIR;
  }
#endif
  if (self.empty()) return {};
  return self.parent_path().parent_path() / "share" / "swirl";
}

// Whether `folder` is one of the folders of PATH.
bool OnPath(const fs::path& folder) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  const std::string folders = path;
  for (size_t start = 0; start <= folders.size();) {
    const size_t colon = std::min(folders.find(':', start), folders.size());
    std::error_code ec;
    if (colon > start && fs::equivalent(folders.substr(start, colon - start), folder, ec)) return true;
    start = colon + 1;
  }
  return false;
}

// How the user runs the player that goes with this program: "swirl" when it
// is found on PATH, else its whole path (the build's host/swirl, or the
// installed one beside this program).
std::string PlayerCommand() {
  const fs::path self = ProgramPath();
  fs::path player = self.parent_path() / "swirl";
#ifdef SWIRL_BUILD_DATA_DIR
  std::error_code ec;
  if (!self.empty() && fs::equivalent(self.parent_path(), fs::path(SWIRL_BUILD_TOOL_DIR), ec)) {
    player = fs::path(SWIRL_BUILD_DATA_DIR).parent_path() / "host" / "swirl";
  }
#endif
  if (self.empty()) return "swirl";
  return OnPath(player.parent_path()) ? "swirl" : player.string();
}

}  // namespace

int Init(const InitOptions& o) {
  const fs::path source = o.from.empty() ? DefaultSource() : fs::path(o.from);
  if (source.empty()) return Fail("no data folder found to copy from; name one with --from DATA_DIR");
  if (!HasData(source)) {
    return Fail("no data files in " + cli::Quoted(source.string()) +
                ": omena.dat is missing; name a data folder with --from DATA_DIR");
  }
  const fs::path dir = o.folder;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    return Fail("cannot make the folder " + cli::Quoted(dir.string()) + ": " +
                (ec ? ec.message() : std::string("a file of that name is in the way")));
  }
  // Nothing is copied when any file would be overwritten, so that a user's
  // edits are never half replaced.
  if (!o.force) {
    std::string kept;
    for (const char* name : kDataFiles) {
      if (fs::exists(dir / name, ec)) kept += (kept.empty() ? "" : ", ") + std::string(name);
    }
    if (!kept.empty()) {
      return Fail(cli::Quoted(dir.string()) + " already holds " + kept + "; nothing copied (--force overwrites)");
    }
  }
  int copied = 0;
  for (const char* name : kDataFiles) {
    if (!fs::exists(source / name, ec)) continue;
    fs::copy_file(source / name, dir / name, fs::copy_options::overwrite_existing, ec);
    if (ec) return Fail("cannot copy " + cli::Quoted((source / name).string()) + " to " +
                        cli::Quoted((dir / name).string()) + ": " + ec.message());
    // Copies of installed files are the user's to edit.
    fs::permissions(dir / name, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    ++copied;
  }
  std::printf("copied %d data files from %s to %s; play them with: %s --data-dir %s\n", copied,
              source.string().c_str(), dir.string().c_str(), PlayerCommand().c_str(), dir.string().c_str());
  return 0;
}

}  // namespace swirl
