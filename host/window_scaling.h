#pragma once
// Whole-number scaling of the 320x200 picture in a window.
namespace swirl {

struct IntegerScale {
  int x = 1, y = 1;  // each emulated pixel is x by y window pixels
  bool operator==(const IntegerScale&) const = default;
};

// The largest pair of whole factors that fits `width` x `height`: the same
// on both axes without aspect correction; with it, the tallest picture whose
// shape is within a fifth of 4:3 (each pixel then about 5 wide and 6 tall:
// 5x6 at 1600x1200), else the pair closest to 4:3. At least 1x1.
IntegerScale ChooseIntegerScale(int width, int height, bool aspect);

}  // namespace swirl
