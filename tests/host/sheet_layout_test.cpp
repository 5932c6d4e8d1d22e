#include <gtest/gtest.h>

#include "common/bitmap_font.h"
#include "common/png_encoder.h"
#include "core/scene_name.h"
#include "core/scenes.h"
#include "host/contact_sheet.h"
#include "host/scene_words.h"

namespace swirl {
namespace {

TEST(SheetLayout, EveryCellFitsAPictureAPngCanHold) {
  // 41 runs at one frame each (six to a row) and at six and ten frames a
  // run, one row each: the taller sheets go on in blocks side by side.
  struct Case {
    int cells, columns;
  };
  for (const Case c : {Case{41, 6}, Case{41 * 6, 6}, Case{41 * 10, 10}}) {
    const SheetLayout layout(c.cells, c.columns);
    SCOPED_TRACE(std::to_string(c.cells) + " cells, " + std::to_string(c.columns) + " to a row");
    EXPECT_LE(layout.height(), kPngMaxSide);
    EXPECT_LE(layout.width(), kPngMaxSide);
    int right = 0, bottom = 0;
    for (int i = 0; i < c.cells; ++i) {
      int x = 0, y = 0;
      layout.Origin(i, x, y);
      right = std::max(right, x + 320);
      bottom = std::max(bottom, y + 200 + SheetLayout::kLabel);
      if (i > 0) {
        // Cells in reading order never overlap the one before.
        int px = 0, py = 0;
        layout.Origin(i - 1, px, py);
        EXPECT_TRUE(x >= px + 320 || y >= py + 200 || x + 320 <= px) << "cell " << i;
      }
    }
    EXPECT_LE(right, layout.width());
    EXPECT_LE(bottom, layout.height());
  }
}

TEST(SheetLayout, EveryScenesWordsFitUnderItsFrame) {
  // A label line wider than the frame runs into the next cell.
  EXPECT_LE(2 + SheetLayout::kLabelColumns * kGlyphAdvance - 1, 320);
  for (DrawRoutine r : {&Draw01, &Draw02, &Draw03, &Draw04, &Draw05, &Draw06, &Draw07, &Draw08, &Draw09,
                        &Draw10, &Draw11, &Draw12, &Draw13, &Draw14, &Draw15, &Draw16, &Draw17, &Draw18,
                        &Draw19, &Draw20, &Draw21, &Draw22, &Draw23, &Draw24, &Draw25, &Draw26}) {
    const std::string words = SceneDescription(r);
    EXPECT_NE(words, "?") << SceneName(r) << " has no words";
    EXPECT_LE(words.size(), size_t{SheetLayout::kLabelColumns}) << SceneName(r) << ": " << words;
    for (const char c : LabelText(SceneName(r) + words)) EXPECT_TRUE(HasGlyph(c)) << "'" << c << "' in " << words;
  }
}

}  // namespace
}  // namespace swirl
