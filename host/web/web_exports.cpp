// The functions the page calls: one session of the production at a time,
// driven from JavaScript (see web_session.h). Pointers handed back point into
// the module's memory and stay valid until the next call.
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/scene_name.h"
#include "core/timeline.h"
#include "host/options.h"
#include "host/web/data_offer.h"
#include "host/web/tick_time.h"
#include "host/web/web_session.h"

using namespace swirl;

namespace {

std::unique_ptr<WebSession> session;
WebSettings settings;
std::string messages;
std::string scene;
std::string offer_message;

}  // namespace

extern "C" {

// Puts a data file the page fetched into the module's file system, where the
// production reads it. Gives 1 when written.
EMSCRIPTEN_KEEPALIVE int swirl_put_file(const char* name, const uint8_t* data, uint32_t size) {
  mkdir(settings.data_dir.c_str(), 0755);
  std::string path = settings.data_dir + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  bool ok = std::fwrite(data, 1, size, f) == size;
  ok = std::fclose(f) == 0 && ok;
  return ok ? 1 : 0;
}

// Offers an edited data file (or the shipped one back): checked as the
// startup checks it and taken when good (see data_offer.h); a showing goes
// on with what it had until swirl_reload(). Gives 1 when taken; otherwise
// swirl_offer_message() says why it was refused.
EMSCRIPTEN_KEEPALIVE int swirl_offer_file(const char* name, const uint8_t* data, uint32_t size, int sound) {
  offer_message.clear();
  return OfferDataFile(settings.data_dir, name, data, size, sound != 0, offer_message) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* swirl_offer_message() { return offer_message.c_str(); }

// Rebuilds the showing from the data files as they are now, at the tick it
// was at (see WebSession::Reload). Gives 0 when it does not go on.
EMSCRIPTEN_KEEPALIVE int swirl_reload() { return session && session->Reload() ? 1 : 0; }

// Starts a showing. `vesa`: 0 all modes, 1 the 15-bit mode only, 2 none.
// `ticks_per_frame` and `fps` of 0 mean real time; `exact_card` is the
// program's --exact-card; a `start_tick` past 0 seeks there first, as the
// native --start-tick does. Gives 1 when the production started;
// swirl_messages() says why it did not.
EMSCRIPTEN_KEEPALIVE int swirl_start(int audio_rate, int sound, int keep_audio, int vesa, uint32_t end_tick,
                                     uint32_t ticks_per_frame, double fps, int exact_card, uint32_t start_tick) {
  WebSettings s;
  s.audio_rate = audio_rate > 0 ? audio_rate : 48000;
  s.sound = sound != 0;
  s.exact_card = exact_card != 0;
  s.keep_audio = keep_audio != 0;
  s.vesa = vesa == 1 ? VesaOffer::kOnly15 : vesa == 2 ? VesaOffer::kNone : VesaOffer::kAll;
  s.end_tick = end_tick;
  s.start_tick = start_tick;
  if (ticks_per_frame > 0) s.ticks_per_frame = ticks_per_frame;
  if (fps > 0) s.fps = fps;
  settings = s;
  session.reset();
  session = std::make_unique<WebSession>(settings);
  return session->Start() ? 1 : 0;
}

// One frame; gives 1 while the production goes on, 0 when it ends.
EMSCRIPTEN_KEEPALIVE int swirl_frame() { return session && session->Frame() ? 1 : 0; }

// The presented screen: 320x200 pixels of red, green, blue, alpha.
EMSCRIPTEN_KEEPALIVE const uint8_t* swirl_picture() { return session ? session->Picture() : nullptr; }

// Mixes `frames` more frames of sound, advancing the clock by as much.
EMSCRIPTEN_KEEPALIVE const int16_t* swirl_audio(int frames) { return session ? session->Audio(frames) : nullptr; }

// Whether the mixed sound is kept for swirl_audio(); off when the page
// cannot play it after all.
EMSCRIPTEN_KEEPALIVE void swirl_keep_audio(int keep) {
  if (session) session->KeepAudio(keep != 0);
}

EMSCRIPTEN_KEEPALIVE void swirl_advance_seconds(double seconds) {
  if (session) session->AdvanceToSeconds(seconds);
}

// Seeks to `tick` (see WebSession::SeekTo); the next swirl_frame() gives the
// frame there. Gives 0 when the production ended meanwhile.
EMSCRIPTEN_KEEPALIVE int swirl_seek(uint32_t tick) { return session && session->SeekTo(tick) ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void swirl_key(int scan_code) {
  if (session) session->KeyEvent(static_cast<uint8_t>(scan_code));
}

EMSCRIPTEN_KEEPALIVE uint32_t swirl_tick() { return session ? session->Tick() : 0; }

// The script's run (0..40) that the current tick belongs to.
EMSCRIPTEN_KEEPALIVE int swirl_run() { return TimelineRunOf(swirl_tick()); }

// Ends the showing; gives the exit status.
EMSCRIPTEN_KEEPALIVE int swirl_finish() { return session ? session->Finish() : 1; }

// What the page's settings are checked against, from the same definitions
// as the program's command line, and what its position bar and links to a
// moment show: the script's runs (where each begins, its handler and scene
// routine), the tick the show ends at by default, the last tick a show may
// start at, the deterministic clock's limits, and where ticks fall in time.
EMSCRIPTEN_KEEPALIVE int swirl_run_count() { return static_cast<int>(kTimelineRuns.size()); }

EMSCRIPTEN_KEEPALIVE uint32_t swirl_run_first_tick(int run) {
  return run >= 0 && run < swirl_run_count() ? kTimelineRuns[static_cast<size_t>(run)].first_tick : 0;
}

EMSCRIPTEN_KEEPALIVE int swirl_run_cue(int run) {
  return run >= 0 && run < swirl_run_count() ? kTimelineRuns[static_cast<size_t>(run)].cue : 0;
}

EMSCRIPTEN_KEEPALIVE const char* swirl_run_scene(int run) {
  scene = SceneName(SceneOfCue(swirl_run_cue(run)));
  return scene.c_str();
}

EMSCRIPTEN_KEEPALIVE uint32_t swirl_default_end_tick() { return kEndTick; }
EMSCRIPTEN_KEEPALIVE uint32_t swirl_last_start_tick() { return kTimelineLength - 1; }
EMSCRIPTEN_KEEPALIVE uint32_t swirl_max_ticks_per_frame() { return kMaxTicksPerFrame; }
EMSCRIPTEN_KEEPALIVE double swirl_min_fps() { return kMinFps; }
EMSCRIPTEN_KEEPALIVE double swirl_max_fps() { return kMaxFps; }

EMSCRIPTEN_KEEPALIVE double swirl_seconds_of_tick(uint32_t tick) { return SecondsOfTick(tick); }
EMSCRIPTEN_KEEPALIVE uint32_t swirl_tick_nearest_seconds(double seconds) { return TickNearestSeconds(seconds); }

EMSCRIPTEN_KEEPALIVE const char* swirl_messages() {
  messages = session ? session->Messages() : std::string();
  return messages.c_str();
}

}  // extern "C"
