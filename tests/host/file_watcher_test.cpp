/*
 * Checks that a saved file is reported by the path the watcher was given, once, and only after it
 * has stayed unchanged for the settling time. Each case writes its files, builds a FileWatcher
 * over them, changes a file and calls Poll with times counted from one starting point, so settling
 * is tested without sleeping. The file changes themselves are real, and the suite runs each case
 * with both the inotify and the polling notifier.
 */
#include "host/file_watcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/core/temp_dir.h"

namespace swirl {
namespace {

using namespace std::chrono_literals;
using Clock = FileWatcher::Clock;

// The stream is flushed and closed on return, so the next Poll meets the whole text.
void Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A save by rename, as editors and tools do it: the new version appears whole.
void WriteByRename(const std::string& path, const std::string& text) {
  Write(path + ".tmp", text);
  std::filesystem::rename(path + ".tmp", path);
}

class FileWatcherTest : public ::testing::TestWithParam<bool> {
 protected:
  std::unique_ptr<ChangeNotifier> Notifier(const std::vector<std::string>& paths) {
    return GetParam() ? MakeInotifyNotifier(paths) : MakePollingNotifier();
  }
  TempDir dir;
};

TEST_P(FileWatcherTest, ReportsAChangeOnceAfterItHasSettled) {
  const std::string a = dir.File("omena.dat"), b = dir.File("tune.dat");
  Write(a, "one");
  Write(b, "tune");
  // The files are written before this line so that their creation does not count as a change.
  FileWatcher watcher({a, b}, 200ms, Notifier({a, b}));
  Clock::time_point t0 = Clock::now();
  EXPECT_TRUE(watcher.Poll(t0).empty()) << "nothing has changed yet";

  WriteByRename(a, "two, longer");
  EXPECT_TRUE(watcher.Poll(t0 + 10ms).empty()) << "a change is not reported before it settles";
  EXPECT_TRUE(watcher.Poll(t0 + 100ms).empty());
  // The change was first seen at 10 ms, so 250 ms have passed against the 200 required; at 100 ms
  // it was only 90.
  EXPECT_EQ(watcher.Poll(t0 + 260ms), std::vector<std::string>{a});
  EXPECT_TRUE(watcher.Poll(t0 + 600ms).empty()) << "each version is reported once";
}

TEST_P(FileWatcherTest, AFileStillBeingWrittenRestartsTheSettlingTime) {
  const std::string a = dir.File("omena.dat");
  Write(a, "x");
  FileWatcher watcher({a}, 200ms, Notifier({a}));
  Clock::time_point t0 = Clock::now();
  Write(a, "xx");
  EXPECT_TRUE(watcher.Poll(t0).empty());
  Write(a, "xxxx");  // more bytes arrive before the first part settled
  EXPECT_TRUE(watcher.Poll(t0 + 150ms).empty());
  EXPECT_TRUE(watcher.Poll(t0 + 300ms).empty()) << "only 150 ms since the last change";
  // The second write was seen at 150 ms, so 250 ms have passed by now.
  EXPECT_EQ(watcher.Poll(t0 + 400ms).size(), 1u);
}

TEST_P(FileWatcherTest, AMissingFileIsNotReportedUntilItComesBack) {
  const std::string a = dir.File("tune.dat");
  Write(a, "x");
  FileWatcher watcher({a}, 100ms, Notifier({a}));
  Clock::time_point t0 = Clock::now();
  std::filesystem::remove(a);
  EXPECT_TRUE(watcher.Poll(t0).empty());
  EXPECT_TRUE(watcher.Poll(t0 + 500ms).empty());
  Write(a, "new version");
  EXPECT_TRUE(watcher.Poll(t0 + 600ms).empty());
  // Settling runs from the poll at 600 ms, the first to find the file back.
  EXPECT_EQ(watcher.Poll(t0 + 800ms).size(), 1u);
}

// A data file that is a link into another folder: the save lands there,
// and is seen all the same.
TEST_P(FileWatcherTest, ASaveThroughASymbolicLinkIsSeen) {
  std::filesystem::create_directories(dir.path() / "real");
  const std::string target = dir.File("real/omena.dat"), link = dir.File("omena.dat");
  Write(target, "one");
  std::filesystem::create_symlink("real/omena.dat", link);
  FileWatcher watcher({link}, 0ms, Notifier({link}));
  Clock::time_point t0 = Clock::now();
  EXPECT_TRUE(watcher.Poll(t0).empty());
  // The rename happens inside real/ and leaves the link and its own folder untouched, so watching
  // the link's folder alone would miss it.
  WriteByRename(target, "two, longer");
  EXPECT_EQ(watcher.Poll(t0 + 10ms), std::vector<std::string>{link});
}

INSTANTIATE_TEST_SUITE_P(Notifiers, FileWatcherTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Inotify" : "Polling"; });

}  // namespace
}  // namespace swirl
