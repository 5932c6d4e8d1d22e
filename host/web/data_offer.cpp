#include "host/web/data_offer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "common/setup_policy.h"
#include "core/demo.h"
#include "core/demo_main.h"
#include "platform/machine.h"

namespace swirl {

namespace {

bool WriteFile(const std::string& path, const uint8_t* bytes, size_t size, std::string& why) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    why = "cannot create \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes, 1, size, f) == size;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) why = "cannot write \"" + path + "\"";
  return ok;
}

bool CopyFile(const std::string& from, const std::string& to, std::string& why) {
  std::FILE* f = std::fopen(from.c_str(), "rb");
  if (f == nullptr) return true;  // no such file yet: the startup says what it misses
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(f);
  return WriteFile(to, bytes.data(), bytes.size(), why);
}

// The startup on a machine of its own, with its messages kept: a version the
// startup would end on, report damage in, or play without its music is
// refused (the rules of the native development mode).
bool StartsSoundly(const std::string& folder, bool sound, std::string& why) {
  MachineConfig config;
  auto pc = std::make_unique<Machine>(config);
  pc->console().CaptureOutput(true);
  pc->files().SetResolver(DataResolver({folder}, /*verbose=*/false));
  if (sound) SetUpSoundCard(*pc, /*exact_card=*/false);
  Demo demo(*pc, DemoOptions{});
  const bool started = DemoStart(demo);
  std::string errors = pc->console().captured_errors();
  while (!errors.empty() && errors.back() == '\n') errors.pop_back();
  if (const size_t nl = errors.find('\n'); nl != std::string::npos) errors = errors.substr(0, nl) + " ...";
  if (!started) {
    why = errors.empty() ? "the startup refused it" : errors;
  } else if (demo.damaged_resources > 0) {
    why = errors.empty() ? std::to_string(demo.damaged_resources) + " damaged entries" : errors;
  } else if (sound && pc->sound_card() != nullptr && !demo.music_on) {
    why = errors.empty() ? "the music does not load" : errors;
  }
  return started && why.empty();
}

}  // namespace

bool OfferDataFile(const std::string& data_dir, const std::string& name, const uint8_t* bytes, size_t size,
                   bool sound, std::string& why) {
  if (name != kResourceFileName && name != kTuneFileName) {
    why = "\"" + name + "\" is not a data file of the show";
    return false;
  }
  const std::string staging = data_dir + "/next";
  mkdir(data_dir.c_str(), 0755);
  mkdir(staging.c_str(), 0755);
  const std::string other = name == kResourceFileName ? kTuneFileName : kResourceFileName;
  bool ok = WriteFile(staging + "/" + name, bytes, size, why) &&
            CopyFile(data_dir + "/" + other, staging + "/" + other, why) && StartsSoundly(staging, sound, why);
  if (ok && std::rename((staging + "/" + name).c_str(), (data_dir + "/" + name).c_str()) != 0) {
    why = "cannot take the new " + name + ": " + std::strerror(errno);
    ok = false;
  }
  std::remove((staging + "/" + name).c_str());
  std::remove((staging + "/" + other).c_str());
  rmdir(staging.c_str());
  // The checks name the files where they read them; the user knows them by
  // their names.
  for (const std::string& n : {name, other}) {
    const std::string where = staging + "/" + n;
    for (size_t at; (at = why.find(where)) != std::string::npos;) why.replace(at, where.size(), n);
  }
  return ok;
}

}  // namespace swirl
