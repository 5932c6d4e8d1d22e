#pragma once
// Reading the sound card's place from the ULTRASND setting.
#include <string>
#include <vector>

#include "music/card_setting.h"

namespace swirl {

// Walks the environment strings; the first whose first eight characters are
// "ULTRASND" gives four numbers (port in hexadecimal, two dropped, the
// interrupt in decimal; only 0..9 count as digits). Gives true when a string
// matched. A setting with fewer than four numbers still counts as found, with
// the numbers it has (a missing one reads as 0); reading never leaves the
// string.
bool ReadUltrasndSetting(const std::vector<std::string>& environment, CardSetting& card);

}  // namespace swirl
