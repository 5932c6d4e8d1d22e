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

// Checks a module as the loader does and gives its song length. On a
// refused module gives false and the loader's message.
bool CheckedSongLength(const std::vector<uint8_t>& bytes, uint32_t& song_length, std::string& message);

}  // namespace swirl::tune
