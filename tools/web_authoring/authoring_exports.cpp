// The functions of the page's authoring module: the replacing of an entry as
// `swirl-pack replace` does it and the conversion of an XM as `swirl-tune
// convert` does it, the same code, over files in the module's own memory
// file system (/work). The page loads this module only when its user first
// drops or picks a file, and decodes pictures itself (the browser's PNG
// decoder), handing their pixels in. Pointers handed back point into the
// module's memory and stay valid until the next call.
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/demo.h"
#include "core/demo_main.h"
#include "core/entry_use.h"
#include "core/resource_layout.h"
#include "core/seek.h"
#include "core/timeline.h"
#include "platform/machine.h"
#include "tools/swirl_pack/pack_commands.h"
#include "tools/swirl_pack/resource_builder.h"
#include "tools/swirl_pack/resource_file.h"
#include "tools/swirl_pack/resource_view.h"
#include "tools/swirl_tune/subcommands.h"

using namespace swirl;

namespace {

const std::string kWork = "/work";

std::string Path(const char* name) { return kWork + "/" + name; }

std::vector<uint8_t> file_bytes;
std::string text_out, text_err, text;
RgbImage thumbnail;

// One timer interrupt between frames, so that every tick of the run is
// composed.
class EveryTick final : public FrameHost {
 public:
  explicit EveryTick(Machine& pc) : pc_(pc) {}
  void BeforeFrame(uint64_t pass) override {
    if (pass > 0) pc_.RunTimerInterrupts(1);
  }

 private:
  Machine& pc_;
};

}  // namespace

extern "C" {

// Puts a file into the module's file system. Gives 1 when written.
EMSCRIPTEN_KEEPALIVE int swirl_authoring_put_file(const char* name, const uint8_t* data, uint32_t size) {
  mkdir(kWork.c_str(), 0755);
  std::FILE* f = std::fopen(Path(name).c_str(), "wb");
  if (f == nullptr) return 0;
  bool ok = std::fwrite(data, 1, size, f) == size;
  ok = std::fclose(f) == 0 && ok;
  return ok ? 1 : 0;
}

// A file of the module's file system, whole; its size in
// swirl_authoring_file_size(). Null when it cannot be read.
EMSCRIPTEN_KEEPALIVE const uint8_t* swirl_authoring_file(const char* name) {
  file_bytes.clear();
  std::FILE* f = std::fopen(Path(name).c_str(), "rb");
  if (f == nullptr) return nullptr;
  uint8_t buffer[65536];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
    file_bytes.insert(file_bytes.end(), buffer, buffer + got);
  }
  std::fclose(f);
  return file_bytes.data();
}

EMSCRIPTEN_KEEPALIVE uint32_t swirl_authoring_file_size() { return static_cast<uint32_t>(file_bytes.size()); }

// `swirl-pack replace omena.dat ENTRY NAME [--fit]` on /work/omena.dat, with
// the picture NAME given as the browser decoded it: `rgb` (width x height x
// 3), and for a palette PNG its indices and colours (`palette_count` of
// them, 3 bytes each) as well. What the command says goes to standard
// output and standard error, as it does natively. Gives its exit status.
EMSCRIPTEN_KEEPALIVE int swirl_authoring_replace(int entry, int fit, const char* name, int width, int height,
                                                 const uint8_t* rgb, const uint8_t* indices, const uint8_t* palette,
                                                 int palette_count) {
  PngImage image;
  image.width = width;
  image.height = height;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  image.rgb.assign(rgb, rgb + pixels * 3);
  if (indices != nullptr && palette != nullptr && palette_count > 0) {
    image.indexed = true;
    image.indices.assign(indices, indices + pixels);
    for (int k = 0; k < palette_count; ++k) image.palette.push_back({palette[3 * k], palette[3 * k + 1], palette[3 * k + 2]});
  }
  const std::string picture = name;
  // The picture's size is judged before it is taken, as the PNG reader
  // judges it from the header.
  const PictureReader read = [&](const std::string& path, std::string& error,
                                 const PngSizeCheck& size_check) -> std::optional<PngImage> {
    if (path != picture) {
      error = "cannot open \"" + path + "\": No such file or directory";
      return std::nullopt;
    }
    if (size_check) {
      error = size_check(image.width, image.height);
      if (!error.empty()) return std::nullopt;
    }
    return image;
  };
  ReplaceOptions options;
  options.file = Path("omena.dat");
  options.entry = entry;
  options.pictures = {picture};
  options.fit = fit != 0;
  if (entry < 0 || entry >= kResourceCount - 1) {
    std::fprintf(stderr, "swirl-pack: entry %d: there are entries 0 to %d\n", entry, kResourceCount - 2);
    return 2;
  }
  const int status = Replace(options, read);
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}

// `swirl-tune convert FILE -o tune.dat [--fit]` on /work/FILE, writing
// /work/tune.dat; its messages name the file `name`, as the user knows it.
// Its standard output and error are in swirl_authoring_output(0) and (1).
// Gives its exit status.
EMSCRIPTEN_KEEPALIVE int swirl_authoring_convert(const char* file, const char* name, int fit) {
  tune::ConvertOptions options;
  options.input = Path(file);
  options.output = Path("tune.dat");
  options.fit = fit != 0;
  std::remove(options.output.c_str());
  std::ostringstream out, err;
  const int status = tune::Convert(options, out, err);
  // The user knows the file by its own name.
  text_out = out.str();
  text_err = err.str();
  for (std::string* t : {&text_out, &text_err}) {
    for (const auto& [from, to] : {std::pair{options.input, std::string(name)}, std::pair{options.output, std::string("tune.dat")}}) {
      for (size_t at; (at = t->find(from)) != std::string::npos;) t->replace(at, from.size(), to);
    }
  }
  return status;
}

EMSCRIPTEN_KEEPALIVE const char* swirl_authoring_output(int which) {
  return which == 0 ? text_out.c_str() : text_err.c_str();
}

// What entry `entry` of /work/omena.dat holds, as `swirl-pack list` says
// it: "kind|used bytes|slot bytes|contents|problem"; its thumbnail (160x100
// RGB) in swirl_authoring_thumbnail().
EMSCRIPTEN_KEEPALIVE const char* swirl_authoring_entry(int entry) {
  text.clear();
  thumbnail = RgbImage{};
  if (entry < 0 || entry >= kResourceCount) return text.c_str();
  std::string error;
  const std::optional<ResourceFile> file = ReadResourceFile(Path("omena.dat"), error);
  if (!file) {
    text = "|||" + error;
    return text.c_str();
  }
  const size_t slot = ResourceSlotSize(entry);
  const EntryStatus status = InspectEntry(entry, file->Entry(entry), slot);
  thumbnail = ViewEntry(entry, file->Entry(entry), slot, ViewOptions{}).thumbnail;
  text = std::string(KindName(kResourceLayout[static_cast<size_t>(entry)].kind)) + "|" + std::to_string(status.used) +
         "|" + std::to_string(slot) + "|" + status.detail + "|" + status.problem;
  return text.c_str();
}

// The kind of entry `entry` ("full-size picture", ...), as `swirl-pack list`
// names it; empty for no entry.
EMSCRIPTEN_KEEPALIVE const char* swirl_authoring_entry_kind(int entry) {
  return entry >= 0 && entry < kResourceCount ? KindName(kResourceLayout[static_cast<size_t>(entry)].kind) : "";
}

EMSCRIPTEN_KEEPALIVE const uint8_t* swirl_authoring_thumbnail() { return thumbnail.rgb.data(); }
EMSCRIPTEN_KEEPALIVE int swirl_authoring_thumbnail_width() { return thumbnail.width; }
EMSCRIPTEN_KEEPALIVE int swirl_authoring_thumbnail_height() { return thumbnail.height; }

// The entries run `run` (0..40) shows, as `swirl-pack list` traces them, on
// /work/omena.dat: the show without sound sought to the run's first tick,
// then every tick of the run composed. Their numbers, joined by commas;
// empty when the show does not start on the file.
EMSCRIPTEN_KEEPALIVE const char* swirl_authoring_run_entries(int run) {
  text.clear();
  if (run < 0 || run >= static_cast<int>(kTimelineRuns.size())) return text.c_str();
  const TimelineRun& r = kTimelineRuns[static_cast<size_t>(run)];
  Machine pc;
  pc.console().CaptureOutput(true);
  pc.console().ShowReports(false);
  pc.files().SetResolver([](const std::string& name) { return Path(name.c_str()); });
  DemoOptions options;
  options.end_tick = r.first_tick + r.ticks;
  Demo demo(pc, options);
  EveryTick host(pc);
  EntryUse use;
  demo.host = &host;
  demo.entry_use = &use;
  if (!DemoStart(demo)) return text.c_str();
  if (r.first_tick > 0) BeginSeek(demo, r.first_tick);
  while (DemoFrame(demo)) {
  }
  for (int n = 0; n < kResourceCount; ++n) {
    if (!use.Shows(run, n)) continue;
    if (!text.empty()) text += ",";
    text += std::to_string(n);
  }
  return text.c_str();
}

}  // extern "C"
