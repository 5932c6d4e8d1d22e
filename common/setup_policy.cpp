/*
 * Finds the data files and fits the emulated PC with its sound card. DataSearchFolders makes a
 * folder list from an explicit choice or from the running program's place, and DataResolver wraps
 * that list and FindDataFile into a function from name to path. SetUpSoundCard puts the ULTRASND
 * string into the PC's environment first and reads the port back from there, so the PC's programs
 * and the card go by one setting.
 */
#include "common/setup_policy.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>

#include "music/ultrasnd_setting.h"
#include "platform/gf1_synth.h"

#ifndef SWIRL_BUILD_DATA_DIR
#define SWIRL_BUILD_DATA_DIR ""
#endif
#ifndef SWIRL_BUILD_TREE
#define SWIRL_BUILD_TREE ""
#endif

namespace swirl {

namespace {

// Empty when the link cannot be read; ProgramDataFolder then gives an empty folder, which is left
// out of the search.
std::string RunningProgram() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

// The error_code overload keeps a failing lookup from throwing; it counts as no file.
bool IsFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::string InstalledDataFolder(const std::string& exe) {
  if (exe.empty()) return "";
  std::filesystem::path bin = std::filesystem::path(exe).parent_path();
  return (bin.parent_path() / "share" / "swirl").string();
}

std::string ProgramDataFolder(const std::string& exe, const std::string& build_tree, const std::string& build_data) {
  const std::string installed = InstalledDataFolder(exe);
  if (!installed.empty() && IsFile(std::filesystem::path(installed) / kResourceFileName)) return installed;
  if (!build_tree.empty() && !exe.empty()) {
    const std::filesystem::path program = std::filesystem::path(exe).lexically_normal();
    const std::filesystem::path tree = std::filesystem::path(build_tree).lexically_normal();
    // Compared by whole path elements, not characters: with the tree /a/build, /a/build/bin/swirl
    // lies inside and /a/build2/swirl does not.
    auto [in_tree, in_program] = std::mismatch(tree.begin(), tree.end(), program.begin(), program.end());
    // A trailing separator leaves an empty last element in the tree's path.
    if (in_tree == tree.end() || (std::next(in_tree) == tree.end() && in_tree->empty())) return build_data;
  }
  return installed;
}

std::vector<std::string> DataSearchFolders(const std::string& data_dir) {
  if (!data_dir.empty()) return {data_dir};
  std::vector<std::string> folders = {"."};
  std::string own = ProgramDataFolder(RunningProgram(), SWIRL_BUILD_TREE, SWIRL_BUILD_DATA_DIR);
  if (!own.empty()) folders.push_back(own);
  return folders;
}

std::string FindDataFile(const std::vector<std::string>& folders, const std::string& name) {
  for (const std::string& folder : folders) {
    std::filesystem::path path = std::filesystem::path(folder) / name;
    // A hit in "." comes back as the bare name, such as tune.dat, with no "./" in front.
    if (IsFile(path)) return folder == "." ? name : path.string();
  }
  if (folders.empty() || folders.front() == ".") return name;
  return (std::filesystem::path(folders.front()) / name).string();
}

FileService::Resolver DataResolver(const std::vector<std::string>& folders, bool verbose) {
  // Shared, because copying a std::function copies its lambda: copies of the resolver use one set
  // and do not repeat a message.
  auto said = std::make_shared<std::set<std::string>>();
  return [folders, verbose, said](const std::string& name) -> std::string {
    if (name != kResourceFileName && name != kTuneFileName) return name;
    std::string path = FindDataFile(folders, name);
    if (verbose && said->insert(name).second) {
      std::fprintf(stderr, "swirl: %s: %s%s\n", name.c_str(), path.c_str(), IsFile(path) ? "" : " (not found)");
    }
    return path;
  };
}

std::string UltrasndForMachine() {
  const char* host_setting = std::getenv("ULTRASND");
  return host_setting != nullptr ? host_setting : kDefaultUltrasnd;
}

CardSetting DefaultCardSetting() {
  CardSetting card;
  ReadUltrasndSetting({std::string("ULTRASND=") + kDefaultUltrasnd}, card);
  return card;
}

// The mask wants 2 as the top digit and 0 as the last: 220h gives 200h and passes, 225h gives 205h
// and fails; 200h and 270h fall outside the range.
bool IsCardBasePort(uint16_t port) { return port >= 0x210 && port <= 0x260 && (port & 0xF0F) == 0x200; }

std::optional<CardSetting> SetUpSoundCard(Machine& pc, bool exact_card) {
  // Set even when no card follows, so the PC's environment holds the string either way.
  pc.environment().Set("ULTRASND", UltrasndForMachine());
  CardSetting card;
  if (!ReadUltrasndSetting(pc.environment().strings(), card) || !IsCardBasePort(card.CardPort)) return std::nullopt;
  auto synth = std::make_unique<Gf1Synth>();
  // Must come before the attach, which takes the synth over.
  synth->SetExactCard(exact_card);
  pc.AttachSoundCard(card.CardPort, std::move(synth));
  return card;
}

void PrintSecondaryDisplay(Machine& pc) {
  const auto rows = pc.mono_text().NonBlankRows();
  if (rows.empty()) return;
  // What the rows hold is said first: without it, two hex numbers mean
  // nothing to a viewer.
  std::fprintf(stderr, "swirl: the secondary display at exit (the program's check of -47 / 8: quotient, "
                       "remainder, in hex):\n");
  for (const auto& [row, text] : rows) std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace swirl
