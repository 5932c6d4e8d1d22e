#pragma once
// The golden files' update switch, the same for every suite: with
// SWIRL_UPDATE_GOLDEN set, a test writes what it made over its stored file
// and is skipped (naming the file), instead of comparing; a write that
// fails fails the test. Review the difference before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace swirl::test {

inline bool UpdatingGolden() { return std::getenv("SWIRL_UPDATE_GOLDEN") != nullptr; }

// Call as `if (UpdatingGolden()) return WriteGolden(path, text);`.
inline void WriteGolden(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  ASSERT_TRUE(out.good()) << "cannot write " << path;
  GTEST_SKIP() << "wrote " << path;
}

}  // namespace swirl::test
