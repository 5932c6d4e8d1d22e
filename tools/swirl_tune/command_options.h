#pragma once
// Reading the numbers that the playing and rendering commands take.
#include <cstdint>
#include <string>

namespace swirl::tune {

// A whole decimal number from `low` to `high`, digits only.
bool ParseWhole(const std::string& text, uint64_t low, uint64_t high, uint64_t& value);

// A decimal number of seconds, more than 0 and at most `high` ("90", "2.5").
bool ParseSeconds(const std::string& text, double high, double& value);

}  // namespace swirl::tune
