/*
 * Finds a fixed phrase for a draw routine by comparing function addresses, and puts the routine's
 * name in front for the longer form. Both forms draw on one table, and "?" is the answer for a
 * routine it lacks, a null pointer included.
 */
#include "host/scene_words.h"

#include "core/scenes.h"
#include "host/contact_sheet.h"

namespace swirl {

namespace {

struct SceneText {
  DrawRoutine routine;
  const char* words;
};

// Phrases repeat (Draw06 and Draw07 share one), so a phrase alone does not identify a routine. The
// order of the entries carries no meaning, because the search goes by address.
constexpr SceneText kScenes[] = {
    {&Draw01, "the grid lit by a picture"},
    {&Draw02, "the grid lit by a picture pair in turn"},
    {&Draw03, "the grid lit by the turning object"},
    {&Draw04, "the grid through a wobble, lit by an emblem"},
    {&Draw05, "the grid swirled, the overlay over it"},
    {&Draw06, "a colour picture swirled, a word and the overlay"},
    {&Draw07, "a colour picture swirled, a word and the overlay"},
    {&Draw08, "a colour picture wobbled, a word and the overlay"},
    {&Draw09, "a colour picture wobbled, a word and the overlay"},
    {&Draw10, "a colour picture wobbled, a word and the overlay"},
    {&Draw11, "the grid through a wobble, lit by an emblem"},
    {&Draw12, "the grid through a wobble, lit by an emblem"},
    {&Draw13, "the grid wobbled, the emblem magnified over it"},
    {&Draw14, "the grid through a wobble, lit by an emblem"},
    {&Draw15, "the grid through a wobble, lit by an emblem"},
    {&Draw16, "the grid through a strong wobble, lit by an emblem"},
    {&Draw17, "the grid through a wobble, lit by an emblem"},
    {&Draw18, "a glide: the grid wobbled, a picture's light over it"},
    {&Draw19, "a glide: the grid wobbled, a picture's light over it"},
    {&Draw20, "the grid lit by a picture"},
    {&Draw21, "the grid lit by the object in turn"},
    {&Draw22, "a glide: the grid wobbled, a picture's light over it"},
    {&Draw23, "the swirl lens over the grid, the overlay"},
    {&Draw24, "a still image through the swirl lens, the overlay"},
    {&Draw25, "the end picture and the overlay"},
    {&Draw26, "the overlay alone"},
};

}  // namespace

std::string SceneDescription(DrawRoutine routine) {
  for (const SceneText& s : kScenes) {
    if (s.routine == routine) return s.words;
  }
  return "?";
}

std::string SceneWords(DrawRoutine routine) {
  const std::string words = SceneDescription(routine);
  // Testing for "?" here keeps SceneName from being called for a routine without an entry, and
  // gives a bare "?" instead of one behind a name.
  return words == "?" ? words : SceneName(routine) + ": " + words;
}

}  // namespace swirl
