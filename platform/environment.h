#pragma once
// The process environment as the program sees it: strings of the form
// NAME=value, read one by one.
#include <string>
#include <vector>

namespace swirl {

class Environment {
 public:
  void Set(const std::string& name, const std::string& value);
  void Remove(const std::string& name);
  // The strings in order; the program walks them itself.
  const std::vector<std::string>& strings() const { return strings_; }

 private:
  std::vector<std::string> strings_;
};

}  // namespace swirl
