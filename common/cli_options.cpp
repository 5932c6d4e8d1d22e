/*
 * Registers options on a CLI11 app, binding each to a variable of the caller that parsing fills
 * in. The variable is held by reference, so it must outlive the parse. The returned option lets
 * the caller add further settings, and a range check refuses a value before it is converted.
 */
#include "common/cli_options.h"

#include "common/cli_app.h"  // named here too, so that the sanitizer builds compile it light

namespace swirl::cli {

CLI::Option* AddSampleRate(CLI::App& app, int& rate) {
  return app.add_option("--samplerate", rate, "Audio rate in Hz (frames per second)")
      ->type_name("HZ")
      ->check(WholeIn(kMinSampleRate, kMaxSampleRate, "a rate in Hz"));
}

CLI::Option* AddAudioBuffer(CLI::App& app, int& frames) {
  return app.add_option("--audio-buffer", frames, "Audio device buffer in frames")
      ->type_name("FRAMES")
      ->check(WholeIn(64, 32768, "a number of frames"));
}

CLI::Option* AddExactCard(CLI::App& app, bool& exact) {
  return app.add_flag("--exact-card", exact,
                      "The sound card as the chip is: volume and pan change at once, gains rise at the ramp's own "
                      "rate, ramps slow down with more voices");
}

// WholeIn takes digits only, so "-1" is refused instead of wrapping round in the unsigned `order`;
// 0 and 255 both pass.
CLI::Option* AddStartOrder(CLI::App& app, uint32_t& order) {
  return app.add_option("--start", order, "Order position to start at")
      ->type_name("N")
      ->check(WholeIn(0, 255, "an order position"));
}

// The empty default string comes last to clear any default captured when the option was added;
// DescribeValue then adds no "default ..." note to the help.
CLI::Option* AddSeconds(CLI::App& app, double& seconds, double most, const std::string& help) {
  return app.add_option("--seconds", seconds, help)->type_name("S")->check(SecondsUpTo(most))->default_str("");
}

CLI::Option* AddLoop(CLI::App& app, bool& loop, const std::string& help) { return app.add_flag("--loop", loop, help); }

CLI::Option* AddQuiet(CLI::App& app, bool& quiet, const std::string& help) {
  return app.add_flag("--quiet", quiet, help);
}

CLI::Option* AddForce(CLI::App& app, bool& force, const std::string& help) {
  return app.add_flag("--force", force, help);
}

CLI::Option* AddOverwrite(CLI::App& app, bool& overwrite, const std::string& help) {
  return app.add_flag("-y,--overwrite", overwrite, help);
}

CLI::Option* AddOutput(CLI::App& app, std::string& path, const std::string& type_name, const std::string& help) {
  return app.add_option("-o,--output", path, help)->type_name(type_name);
}

}  // namespace swirl::cli
