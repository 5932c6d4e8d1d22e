#pragma once
// Checks made before a run starts, so that a typo in an output path is found
// before minutes of work rather than after them.
#include <string>

namespace swirl {

// Whether a file can be created at `path`: its folder exists and takes a new
// file, and `path` is not a folder. Leaves nothing behind. Gives false with
// `error` set ("cannot write "path": reason").
bool CheckCanCreateFile(const std::string& path, std::string* error);

}  // namespace swirl
