#pragma once
// Reading a module file whole, as the production reads "tune.dat".
#include <cstdint>
#include <string>
#include <vector>

namespace swirl::tune {

// Reads `path` into `bytes`. On failure gives false and a message. A file
// larger than the production's module buffer is refused, not cut.
bool ReadModuleFile(const std::string& path, std::vector<uint8_t>& bytes,
                    std::string& message);

}  // namespace swirl::tune
