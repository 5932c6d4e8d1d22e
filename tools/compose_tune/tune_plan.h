#pragma once
// Where the tune's sections begin. At speed 6 with a first row of seven
// ticks, row k begins at music tick 6k + 1, so the script's runs, which begin
// at ticks 1, 913, 1297, ..., begin on rows; every run starts a section of
// the music there.
#include <cstdint>

namespace swirl::compose {

inline constexpr uint32_t kRunCount = 41;
// First row of each run of the script's timeline (run 41 lies past the end).
inline constexpr uint32_t kRunStartRows[kRunCount] = {
    0,    152,  216,  256,  320,  352,  384,  416,  431,  448,  512,  576,  640,  704,
    768,  800,  816,  832,  960,  1024, 1088, 1120, 1152, 1312, 1392, 1408, 1472, 1520,
    1536, 1600, 1664, 1728, 1776, 1792, 1856, 2048, 2112, 2176, 2240, 2304, 2368};
// First tick of each run.
inline constexpr uint32_t kRunStartTicks[kRunCount] = {
    0,     913,   1297,  1537,  1921,  2113,  2305,  2497,  2587,  2689,  3073,
    3457,  3841,  4225,  4609,  4801,  4897,  4993,  5761,  6145,  6529,  6721,
    6913,  7873,  8353,  8449,  8833,  9121,  9217,  9601,  9985,  10369, 10657,
    10753, 11137, 12289, 12673, 13057, 13441, 13825, 14209};
// The production stops at this tick; the music has resolved by its row.
inline constexpr uint32_t kEndTick = 14097;
inline constexpr uint32_t kEndRow = 2349;
// Rows written on the sheet: up to the start of the last run, which is past
// the end of the production.
inline constexpr uint32_t kSheetRows = 2368;

inline constexpr uint32_t kSpeed = 6;
inline constexpr uint32_t kFirstRowSpeed = 7;
inline constexpr uint32_t kTempo = 125;
inline constexpr uint32_t kLongestPattern = 64;

}  // namespace swirl::compose
