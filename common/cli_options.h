#pragma once
// The options that more than one program takes, each declared here once:
// the same name, help and check wherever it appears. A program adds the
// ones it takes to its app (in its own group, if it has groups).
#include <cstdint>
#include <string>

#include "common/cli_app.h"

namespace swirl::cli {

// Sound: the emulated card and the audio device (swirl, swirl-tune play
// and render).
inline constexpr int kMinSampleRate = 8000;
inline constexpr int kMaxSampleRate = 192000;
// --samplerate HZ
CLI::Option* AddSampleRate(CLI::App& app, int& rate);
// --audio-buffer FRAMES
CLI::Option* AddAudioBuffer(CLI::App& app, int& frames);
// --exact-card
CLI::Option* AddExactCard(CLI::App& app, bool& exact);

// Playing a module (swirl-tune play and render).
// --start N: the order position.
CLI::Option* AddStartOrder(CLI::App& app, uint32_t& order);
// --seconds S, above 0 and at most `most`.
CLI::Option* AddSeconds(CLI::App& app, double& seconds, double most, const std::string& help);

// Words more than one program uses, each with its own meaning there, so
// that the spelling and the short form are one.
// --loop
CLI::Option* AddLoop(CLI::App& app, bool& loop, const std::string& help);
// --quiet
CLI::Option* AddQuiet(CLI::App& app, bool& quiet, const std::string& help);
// --force
CLI::Option* AddForce(CLI::App& app, bool& force, const std::string& help);
// Replacing an output file that exists: refused without it, as ffmpeg's
// users expect (swirl's outputs, swirl-tune render).
CLI::Option* AddOverwrite(CLI::App& app, bool& overwrite, const std::string& help);  // -y, --overwrite
// -o,--output FILE (`type_name` in place of FILE).
CLI::Option* AddOutput(CLI::App& app, std::string& path, const std::string& type_name, const std::string& help);

}  // namespace swirl::cli
