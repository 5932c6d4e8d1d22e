#pragma once
// How every host sets up the emulated PC: where the data files are found,
// which sound card the PC has, and what is said at exit. swirl, its browser
// page and swirl-tune share it, so that a folder or a card setting means the
// same everywhere.
#include <optional>
#include <string>
#include <vector>

#include "music/card_setting.h"
#include "platform/file_service.h"
#include "platform/machine.h"

namespace swirl {

// The data files the production reads.
inline constexpr const char* kResourceFileName = "omena.dat";
inline constexpr const char* kTuneFileName = "tune.dat";

// The card setting the PC has when the host's environment names none: a
// card at port 220h on interrupt 5, as such cards were shipped.
inline constexpr const char* kDefaultUltrasnd = "220,1,1,5,5";

// The folders searched for the data files, in order: `data_dir` alone when
// it is given (an explicit choice is not second-guessed); otherwise the
// working directory, then the running program's own data folder (see
// ProgramDataFolder).
std::vector<std::string> DataSearchFolders(const std::string& data_dir);

// The installed data folder for a program at `exe` (".../bin/swirl" gives
// ".../share/swirl"); empty when `exe` is empty.
std::string InstalledDataFolder(const std::string& exe);

// The data folder of a program at `exe`: the installed one beside it when
// that holds the resource file, else the build's data folder `build_data`
// when the program lies inside the build folder `build_tree`, else the
// installed one. An installed program thus never plays the build it was
// installed from, whichever folder it runs in (even one installed into a
// folder inside the build).
std::string ProgramDataFolder(const std::string& exe, const std::string& build_tree, const std::string& build_data);

// Where a data file is read: the first folder that holds it, else the first
// folder (so that the message about a missing file names where it was
// looked for first).
std::string FindDataFile(const std::vector<std::string>& folders, const std::string& name);

// A resolver for the machine's files: the data files from the search
// folders, everything else (the screenshot) in the working directory. With
// `verbose`, says on standard error which file is used, once per name.
FileService::Resolver DataResolver(const std::vector<std::string>& folders, bool verbose);

// The ULTRASND the emulated PC sees: the host's, else kDefaultUltrasnd.
std::string UltrasndForMachine();

// The card kDefaultUltrasnd names, for the tools that load a module into a
// card's memory without an emulated PC.
CardSetting DefaultCardSetting();

// Whether `port` is a base port a card can be set to: 210h, 220h .. 260h.
bool IsCardBasePort(uint16_t port);

// Attaches the sound card, for every program that gives the PC one (swirl,
// its browser page, swirl-tune): gives the PC its ULTRASND setting and,
// where that names a card base port, a card there, gliding its volume and
// pan unless `exact_card`. A setting that names any other port finds no
// card, as on the PC (a card put at, say, port 2 would also cover the
// timer's and the interrupt controller's ports and stop the clock). Gives
// the setting the card was attached by, or nothing when none was.
std::optional<CardSetting> SetUpSoundCard(Machine& pc, bool exact_card);

// The lines the program left on the secondary monochrome display, to
// standard error (no such display here), after a line saying what they are.
void PrintSecondaryDisplay(Machine& pc);

}  // namespace swirl
