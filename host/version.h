#pragma once
namespace swirl {
inline constexpr const char* kSwirlVersion = "0.1.0";
}
