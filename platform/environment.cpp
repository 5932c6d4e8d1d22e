/*
 * Replaces a variable by erasing its old string and appending the new one at the end.
 */
#include "platform/environment.h"

namespace swirl {

void Environment::Remove(const std::string& name) {
  for (auto it = strings_.begin(); it != strings_.end();) {
    // The test for '=' right after the name keeps removal of PATH from taking PATHEXT=x too.
    if (it->size() > name.size() && it->compare(0, name.size(), name) == 0 && (*it)[name.size()] == '=') {
      it = strings_.erase(it);
    } else {
      ++it;
    }
  }
}

void Environment::Set(const std::string& name, const std::string& value) {
  Remove(name);
  strings_.push_back(name + "=" + value);
}

}  // namespace swirl
