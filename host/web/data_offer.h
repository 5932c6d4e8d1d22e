#pragma once
// An edited data file offered to the page's show (a picture replaced in
// omena.dat, a tune converted into tune.dat, or the shipped file given back):
// it is put beside the current copy of the other file and checked as the
// startup checks it, on an emulated PC of its own, as the native development
// mode checks an edit. A good version replaces the page's copy; a bad one
// is refused with the startup's reason and the copy is left as it was.
#include <cstdint>
#include <string>

namespace swirl {

// Offers `bytes` as the data file `name` ("omena.dat" or "tune.dat") of the
// folder `data_dir`. `sound`: whether the show has a sound card, so that a
// tune that does not load is refused. Gives true when the file was taken;
// otherwise `why` says why it was refused.
bool OfferDataFile(const std::string& data_dir, const std::string& name, const uint8_t* bytes, size_t size,
                   bool sound, std::string& why);

}  // namespace swirl
