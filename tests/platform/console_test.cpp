/*
 * Prints each message on a fresh capturing console and checks that output stops before the first
 * dollar sign, while a CR LF pair, a lone CR and a lone LF each become one newline.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

namespace swirl {
namespace {

TEST(Console, PrintsUpToTheDollarWithHostLineBreaks) {
  struct Case {
    const char* text;
    const char* printed;
  } cases[] = {
      {"\r\nVESA mode 10fh (320x200 24 bits per pixel) found.\r\n\r\n$",
       "\nVESA mode 10fh (320x200 24 bits per pixel) found.\n\n"},
      {"Not enough memory !\r\n\r\n$", "Not enough memory !\n\n"},
      {"a$b", "a"},
      {"$", ""},
      {"lone\rcr\nlf$", "lone\ncr\nlf"},
  };
  for (const Case& c : cases) {
    Console console;
    console.CaptureOutput(true);
    console.PrintMessage(c.text);
    EXPECT_EQ(console.captured(), c.printed) << c.text;
  }
}

}  // namespace
}  // namespace swirl
