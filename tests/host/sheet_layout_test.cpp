#include <gtest/gtest.h>

#include "common/png_encoder.h"
#include "host/contact_sheet.h"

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

}  // namespace
}  // namespace swirl
