#include "core/music_module.h"

#include <cstring>
#include <string>

#include "music/load_module.h"
#include "music/replay.h"

namespace swirl {

namespace {

bool MusicOff(Demo& demo, const std::string& why) {
  demo.pc.console().Error("the music is off: " + why);
  return false;
}

// Whether the PC was started with no sound card and no setting naming one:
// the card was left out on purpose, and no setting is to blame.
bool CardLeftOut(Machine& pc) {
  if (pc.sound_card() != nullptr) return false;
  for (const std::string& entry : pc.environment().strings()) {
    if (entry.rfind("ULTRASND=", 0) == 0) return false;
  }
  return true;
}

}  // namespace

bool LoadMusic(Demo& demo) {
  Machine& pc = demo.pc;
  FileService& files = pc.files();
  uint8_t* buffer = demo.buffers.ModuleBuffer;
  std::string path = files.Resolve(kModuleFileName);
  demo.music_on = false;
  if (!files.FileOpen(kModuleFileName)) {
    return MusicOff(demo, "cannot open \"" + path + "\": " + std::strerror(files.error()));
  }
  // The size from the end-of-file position. As designed, the program read that many
  // bytes whatever the buffer's size; a module larger than the buffer is
  // refused instead of overrunning it.
  uint32_t size = files.FileSize();
  if (size > kModuleBufferSize) {
    files.FileClose();
    return MusicOff(demo, "\"" + path + "\" has " + std::to_string(size) + " bytes, more than the " +
                              std::to_string(kModuleBufferSize) + "-byte module buffer");
  }
  uint32_t moved = 0;
  bool read = files.FileRead(buffer, size, &moved) && moved == size;
  files.FileClose();
  if (!read) return MusicOff(demo, "cannot read \"" + path + "\"");

  CardSetting card;
  card.CardPort = demo.CardPort;
  card.CardIrq = demo.CardIrq;
  LoadResult result = LoadModule(buffer, size, demo.player, 65536, card, pc);
  SetMasterVolume(demo.player, 64);
  if (!result.Loaded) {
    if (card.CardPort == 0 && CardLeftOut(pc)) return MusicOff(demo, "the sound card was left out on request");
    return MusicOff(demo, "\"" + path + "\": " + result.Message);
  }
  demo.music_on = true;
  return true;
}

}  // namespace swirl
