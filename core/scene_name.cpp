/*
 * Turns a scene routine's address into printable text by linear search of a fixed table of
 * routines in number order.
 */
#include "core/scene_name.h"

#include <cstdio>

#include "core/scenes.h"

namespace swirl {

std::string SceneName(DrawRoutine routine) {
  static const DrawRoutine kDraws[26] = {&Draw01, &Draw02, &Draw03, &Draw04, &Draw05, &Draw06, &Draw07,
                                         &Draw08, &Draw09, &Draw10, &Draw11, &Draw12, &Draw13, &Draw14,
                                         &Draw15, &Draw16, &Draw17, &Draw18, &Draw19, &Draw20, &Draw21,
                                         &Draw22, &Draw23, &Draw24, &Draw25, &Draw26};
  for (int i = 0; i < 26; ++i) {
    if (kDraws[i] == routine) {
      char name[16];
      // Indices start at 0 and names at 1, so index 8 gives "Draw09".
      std::snprintf(name, sizeof(name), "Draw%02d", i + 1);
      return name;
    }
  }
  // A null routine matches no entry and ends here too.
  return "?";
}

}  // namespace swirl
