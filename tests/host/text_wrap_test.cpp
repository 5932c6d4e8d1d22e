/*
 * Checks how text is broken into lines of at most a given number of characters, from an empty text
 * to a word longer than a line.
 */
#include "host/text_wrap.h"

#include <gtest/gtest.h>

namespace swirl {
namespace {

TEST(TextWrap, BreaksAtSpacesAndKeepsEveryCharacter) {
  const struct {
    const char* text;
    int columns;
    std::vector<std::string> lines;
  } cases[] = {
      {"", 10, {}},
      {"TICK 3500", 20, {"TICK 3500"}},
      {"TICK 3500  RUN 12 OF 41", 12, {"TICK 3500", "RUN 12 OF 41"}},
      {"OMENA.DAT REFUSED: THE RESOURCE FILE HAS 3 DAMAGED ENTRIES", 20,
       {"OMENA.DAT REFUSED:", "THE RESOURCE FILE", "HAS 3 DAMAGED", "ENTRIES"}},
      {"ABCDEFGHIJ", 4, {"ABCD", "EFGH", "IJ"}},  // a word longer than a line
      {"A B", 1, {"A", "B"}},
  };
  // At 12 columns "RUN 12 OF 41" fills its line exactly, and the two spaces at the break belong to
  // neither line.
  for (const auto& c : cases) EXPECT_EQ(WrapText(c.text, c.columns), c.lines) << c.text << " at " << c.columns;
}

}  // namespace
}  // namespace swirl
