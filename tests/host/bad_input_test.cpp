// The bad-input table (docs/bad_input.md), row by row: the swirl program run
// on damaged, missing, oversized and random data files, bad sound-card
// settings and bad command lines, and the authoring tools on damaged XM and
// PNG files. Each row checks what the program says, that it ends (every run
// is bounded by a timeout), its exit status and what it leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/core/temp_dir.h"

namespace swirl {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The least size the program takes for omena.dat, as the truncated row's message states. Noise of
// exactly this length passes the size check, so the random row gets as far as the single entries.
constexpr uint32_t kBlock = 1939887;
// 4294967296, the first size that 32 bits cannot hold. Cut to 32 bits, a size just above it would
// look like a small file.
constexpr uint64_t kFourGiB = 1ull << 32;

// Status stays -1 when the shell did not exit normally, a value no row expects. RunTool leaves
// show_ran false, since only RunSwirl looks for turk.raw.
struct RunResult {
  int status = -1;
  std::string err;
  bool show_ran = false;  // turk.raw of 192,000 bytes in the working directory
};

// A file that cannot be opened gives an empty string, not an error, so a caller that needs content
// must check for it.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes Read(const fs::path& path) {
  std::string s = Slurp(path);
  return Bytes(s.begin(), s.end());
}

void Write(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Seeded noise: the same "random" file on every run.
Bytes Noise(size_t size, uint32_t seed) {
  // The seed wraps modulo 2^32, and bits 16 to 23 are taken because the low bits of such a
  // generator repeat after few steps. Seed 11 gives 0x85 as its first byte, not the 0x4D that a
  // module starts with, so the random module row always fails on the magic.
  Bytes b(size);
  for (auto& v : b) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<uint8_t>(seed >> 16);
  }
  return b;
}

// A work folder with a data folder holding copies of the build's files.
struct DataFolder {
  TempDir work;
  // Built from work, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  fs::path data = work.path() / "data";
  DataFolder() {
    // The folder must exist before the copies, because copy_file creates no parent folders. Rows
    // damage these copies and leave the build's own files as they are.
    fs::create_directories(data);
    fs::copy_file(fs::path(SWIRL_DATA_DIR) / "omena.dat", data / "omena.dat");
    fs::copy_file(fs::path(SWIRL_DATA_DIR) / "tune.dat", data / "tune.dat");
  }
};

// Runs swirl in the work folder: `env` is a list of env(1) arguments, `args`
// the program's. A run that does not end within two minutes fails.
RunResult RunSwirl(const DataFolder& s, const std::string& env, const std::string& args) {
  const std::string work = s.work.path().string();
  // The folder and the program are quoted, but env and args are not, so that the shell splits them
  // into separate arguments. Because of the cd, a relative SWIRL_BINARY would be looked up from
  // the work folder. With /dev/null as its input the program cannot wait for a terminal, and
  // timeout ends a run that hangs with status 124, which no row expects.
  std::string command = "cd '" + work + "' && timeout 120 env " + env + " '" SWIRL_BINARY "' " + args +
                        " >stdout.txt 2>stderr.txt </dev/null";
  int raw = std::system(command.c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.err = Slurp(s.work.path() / "stderr.txt");
  std::error_code ec;
  // The file type is asked first: it is false for a missing file and for a folder named turk.raw,
  // and then no size is read. With the error code, a failing file_size returns a value other than
  // 192000 and does not throw. 192000 is 320 x 200 pixels of 3 bytes.
  r.show_ran = fs::is_regular_file(s.work.path() / "turk.raw") &&
               fs::file_size(s.work.path() / "turk.raw", ec) == 192000;
  return r;
}

// An argument for env(1). The first field is the port in hexadecimal: the row that sets 21 is told
// of port 0x21.
const char* kCard = "ULTRASND=220,1,1,5,5";
// The data folder is relative to the work folder that RunSwirl changes to, which is why the
// expected messages name "data/omena.dat" and not a full path.
const std::string kShow = "--headless --ticks-per-frame 2000 --quiet --data-dir data";

// A sparse file of 4 GiB or more whose tail is `tail`; false where the file
// system would have to store the whole of it.
bool WriteHugeSparse(const fs::path& path, const Bytes& tail) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  // Seeking past the end leaves a hole, and the tail starts at 4294968296. This needs an off_t of
  // 64 bits.
  bool ok = fseeko(f, static_cast<off_t>(kFourGiB + 1000), SEEK_SET) == 0 &&
            std::fwrite(tail.data(), 1, tail.size(), f) == tail.size();
  // The fclose stands first in the condition so that the file is closed even after a failed write.
  // It also flushes the buffer, so its own failure counts.
  ok = std::fclose(f) == 0 && ok;
  struct stat st;
  // st_blocks counts units of 512 bytes. Less than 64 MiB in use shows that the file system kept
  // the hole as a hole.
  return ok && stat(path.c_str(), &st) == 0 && st.st_blocks * 512ull < 64ull * 1024 * 1024;
}

struct Row {
  const char* name;
  // Runs after the sound copies are in place and before the program starts; nullptr leaves them as
  // they are.
  std::function<void(DataFolder&)> prepare;
  std::string env;
  std::string args;
  int status;
  std::string says;  // in standard error; empty: nothing at all there
  bool turk_raw;  // the show ran and wrote turk.raw
};

// Stores the lowest byte first: 0x00FFFFF0 becomes F0 FF FF 00. The caller must make sure that at
// + 3 lies inside b.
void PatchU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void CheckRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new folder for each row, so that neither damage nor a turk.raw carries over to the next.
    DataFolder s;
    if (row.prepare) row.prepare(s);
    RunResult r = RunSwirl(s, row.env, row.args);
    EXPECT_EQ(r.status, row.status) << r.err;
    // An empty text needs its own branch: find("") succeeds on any output and would let unexpected
    // messages pass.
    if (row.says.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(r.show_ran, row.turk_raw);
  }
}

TEST(BadInput, ResourceFileRows) {
  CheckRows({
      {"missing", [](DataFolder& s) { fs::remove(s.data / "omena.dat"); }, kCard, kShow, 1,
       "cannot open the resource file \"data/omena.dat\": No such file or directory; build it with the project "
       "(see README), copy the built data files into the folder with 'swirl-pack init data', or name the folder "
       "that holds them with --data-dir",
       false},
      {"unreadable (a folder)",
       [](DataFolder& s) {
         // The file has to go first, since a folder cannot be created under a name already in use.
         fs::remove(s.data / "omena.dat");
         fs::create_directory(s.data / "omena.dat");
       },
       kCard, kShow, 1, "cannot open the resource file \"data/omena.dat\": Is a directory\n", false},
      {"truncated",
       [](DataFolder& s) {
         Bytes b = Read(s.data / "omena.dat");
         b.resize(1000000);
         Write(s.data / "omena.dat", b);
       },
       kCard, kShow, 1, "the resource file \"data/omena.dat\" has 1000000 bytes; it needs at least 1939887", false},
      {"random", [](DataFolder& s) { Write(s.data / "omena.dat", Noise(kBlock, 7)); }, kCard, kShow, 0,
       "omena.dat entry 0: ", true},
  });
}

// A file longer than the block is read from its tail: whatever lies in
// front of it, even past 4 GiB, changes nothing of the show.
TEST(BadInput, ResourceFileLongerThanTheBlockGivesTheSameShow) {
  DataFolder plain;
  RunResult base = RunSwirl(plain, kCard, kShow);
  ASSERT_EQ(base.status, 0) << base.err;
  // The reference frame, from the undamaged file, that both longer files below must reproduce byte
  // for byte.
  const std::string frame = Slurp(plain.work.path() / "turk.raw");

  DataFolder prefixed;
  Bytes b = Noise(12345, 3);
  Bytes block = Read(prefixed.data / "omena.dat");
  b.insert(b.end(), block.begin(), block.end());
  Write(prefixed.data / "omena.dat", b);
  RunResult r = RunSwirl(prefixed, kCard, kShow);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Slurp(prefixed.work.path() / "turk.raw"), frame);

  DataFolder huge;
  // Written under another name and then renamed over the copy. Where sparse files are not possible
  // the test is skipped here, after the checks of the short prefix have been made.
  if (!WriteHugeSparse(huge.data / "omena.dat.big", block)) GTEST_SKIP() << "no sparse files here";
  fs::rename(huge.data / "omena.dat.big", huge.data / "omena.dat");
  r = RunSwirl(huge, kCard, kShow);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Slurp(huge.work.path() / "turk.raw"), frame);
}

TEST(BadInput, ModuleFileRows) {
  // The start shared by rows whose file could be opened but was refused. In this table each fault
  // costs only the music: the status stays 0 and the show still writes turk.raw.
  const std::string off = "the music is off: \"data/tune.dat\"";
  CheckRows({
      {"sound", nullptr, kCard, kShow, 0, "", true},
      {"missing", [](DataFolder& s) { fs::remove(s.data / "tune.dat"); }, kCard, kShow, 0,
       "the music is off: cannot open \"data/tune.dat\": No such file or directory", true},
      {"unreadable (a folder)",
       [](DataFolder& s) {
         fs::remove(s.data / "tune.dat");
         fs::create_directory(s.data / "tune.dat");
       },
       kCard, kShow, 0, "the music is off: cannot open \"data/tune.dat\": Is a directory", true},
      {"truncated inside the header",
       [](DataFolder& s) {
         Bytes b = Read(s.data / "tune.dat");
         b.resize(1000);
         Write(s.data / "tune.dat", b);
       },
       kCard, kShow, 0, off + ": module is 1000 bytes, shorter than its 1872-byte header", true},
      {"truncated after the header",
       [](DataFolder& s) {
         Bytes b = Read(s.data / "tune.dat");
         // The header stays whole, so the length check on it passes and the fault is found only in
         // the data that the header points to.
         b.resize(b.size() - 100);
         Write(s.data / "tune.dat", b);
       },
       kCard, kShow, 0, "runs past the end of the", true},
      {"oversized",
       [](DataFolder& s) {
         Bytes b = Read(s.data / "tune.dat");
         // One byte over the limit of 700000, to test the boundary itself.
         b.resize(700001, 0);
         Write(s.data / "tune.dat", b);
       },
       kCard, kShow, 0, off + " has 700001 bytes, more than the 700000-byte module buffer", true},
      {"random", [](DataFolder& s) { Write(s.data / "tune.dat", Noise(40000, 11)); }, kCard, kShow, 0,
       off + ": not an MXM module: the first four bytes are ", true},
      {"wrong magic",
       [](DataFolder& s) {
         Bytes b = Read(s.data / "tune.dat");
         b[3] = 1;
         Write(s.data / "tune.dat", b);
       },
       kCard, kShow, 0, off + ": not an MXM module: the first four bytes are 4D 58 4D 01", true},
      {"pattern offset outside the file",
       [](DataFolder& s) {
         Bytes b = Read(s.data / "tune.dat");
         const uint8_t first_pattern = b[0x50];
         // The table at 0x350 holds four bytes per pattern, and the byte at 0x50 picks the entry
         // to damage. 0xFFFFF0 is 16777200, beyond any file that fits the 700000-byte buffer.
         PatchU32(b, 0x350 + 4 * first_pattern, 0x00FFFFF0);
         Write(s.data / "tune.dat", b);
       },
       kCard, kShow, 0, "at offset 0xFFFFF0 lies past the end of the", true},
  });
}

TEST(BadInput, ModuleFileOf4GiBOrMoreIsRefusedAsTooLarge) {
  DataFolder s;
  Bytes tune = Read(s.data / "tune.dat");
  if (!WriteHugeSparse(s.data / "tune.big", tune)) GTEST_SKIP() << "no sparse files here";
  fs::rename(s.data / "tune.big", s.data / "tune.dat");
  RunResult r = RunSwirl(s, kCard, kShow);
  EXPECT_EQ(r.status, 0) << r.err;
  // The true size is 2^32 + 1000 plus the tune, but the message gives 2^32 - 1, the largest 32-bit
  // value. A size that wrapped round would come out as 1000 plus the tune and could slip under the
  // limit.
  EXPECT_NE(r.err.find("has 4294967295 bytes, more than the 700000-byte module buffer"), std::string::npos) << r.err;
  EXPECT_TRUE(r.show_ran);
}

TEST(BadInput, SoundCardSettingRows) {
  const std::string no_setting = "no sound card: the ULTRASND setting is missing or names no port";
  // None of these settings stops the show. Reading the port ends at the first character that is no
  // digit of it, so 2x0 means port 0x2, and the 100000 nines are reported as 0x9999.
  CheckRows({
      {"absent: the usual card", nullptr, "-u ULTRASND", kShow, 0, "", true},
      {"left out with --no-sound", nullptr, "-u ULTRASND", std::string(kShow) + " --no-sound", 0,
       "the music is off: the sound card was left out on request", true},
      {"empty", nullptr, "ULTRASND=", kShow, 0, no_setting, true},
      {"letters only", nullptr, "ULTRASND=abc", kShow, 0, no_setting, true},
      {"fewer than four numbers", nullptr, "ULTRASND=240", kShow, 0, "", true},
      {"a port no card can have", nullptr, "ULTRASND=2x0,1,1,5,5", kShow, 0,
       "no sound card answers at port 0x2", true},
      {"the interrupt controller's port", nullptr, "ULTRASND=21,1,1,5,5", kShow, 0,
       "no sound card answers at port 0x21", true},
      {"absurdly long", nullptr, "ULTRASND=" + std::string(100000, '9'), kShow, 0,
       "no sound card answers at port 0x9999", true},
  });
}

TEST(BadInput, CommandLineAndEnvironmentRows) {
  // Status 2 stands for a wrong command line and 1 for a folder, window or output file the show
  // cannot do without; a missing audio device still gives 0. The display row leaves out
  // --headless, as the program must try to open a window.
  CheckRows({
      {"unknown option", nullptr, kCard, "--bogus", 2, "swirl: unknown option --bogus\nTry 'swirl --help'", false},
      {"missing option value", nullptr, kCard, "--headless --data-dir", 2,
       "swirl: --data-dir: 1 required DIR missing\nTry 'swirl --help'", false},
      {"a data folder that is not there", nullptr, kCard, "--headless --ticks-per-frame 2000 --quiet --data-dir nowhere", 1,
       "swirl: cannot open the resource file \"nowhere/omena.dat\": there is no folder \"nowhere\"", false},
      {"turk.raw cannot be written (a folder by that name)",
       [](DataFolder& s) { fs::create_directory(s.work.path() / "turk.raw"); }, kCard, kShow, 1,
       "swirl: cannot write \"turk.raw\" in the working directory", false},
      {"no display", nullptr, std::string("-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ") + kCard,
       "--end-tick 50 --data-dir data", 1, "swirl: cannot open a window (", false},
      {"no audio device", nullptr, std::string(kCard) + " SDL_AUDIODRIVER=none-here",
       "--headless --end-tick 60 --quiet --data-dir data", 0,
       "swirl: cannot open the audio device (", true},
  });
}

// ---- the authoring tools' readers

// Runs a tool in the work folder; `args` without shell-sensitive characters.
RunResult RunTool(const DataFolder& s, const char* binary, const std::string& args) {
  std::string command = "cd '" + s.work.path().string() + "' && timeout 120 '" + binary + "' " + args +
                        " >stdout.txt 2>stderr.txt </dev/null";
  int raw = std::system(command.c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.err = Slurp(s.work.path() / "stderr.txt");
  return r;
}

// The top byte is widened before the shift, because a byte of 0x80 or more shifted by 24 would not
// fit a signed int.
uint32_t U32At(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24; }

TEST(BadInput, XmFileRows) {
  const Bytes xm = Read(fs::path(SWIRL_DATA_DIR) / "tune.xm");
  // Stops before the indexing below if the file is missing, which Read returns as empty, and makes
  // sure that 1000 bytes can be cut off the end.
  ASSERT_GT(xm.size(), 1000u);
  // The first pattern follows the header, whose size field sits at offset 60.
  const size_t pattern = 60 + U32At(xm, 60);
  const size_t pattern_data = pattern + U32At(xm, pattern);
  const size_t packed = xm[pattern + 7] | xm[pattern + 8] << 8;
  // Half of the packed size is then at least 1, so the cut falls inside the pattern data and not
  // at its start.
  ASSERT_GT(packed, 2u);
  struct XmRow {
    const char* name;
    Bytes file;
    std::string says;
  } rows[] = {
      {"bad header", [&] { Bytes b = xm; b[0] = 'X'; return b; }(),
       "\"bad.xm\": not an XM module: the file does not begin with \"Extended Module: \""},
      {"truncated pattern", Bytes(xm.begin(), xm.begin() + static_cast<long>(pattern_data + packed / 2)),
       "\"bad.xm\": truncated: the data of pattern 0 needs"},
      {"sample longer than the file", Bytes(xm.begin(), xm.end() - 1000), "truncated: the data of instrument"},
  };
  for (const XmRow& row : rows) {
    SCOPED_TRACE(row.name);
    DataFolder s;
    Write(s.work.path() / "bad.xm", row.file);
    RunResult r = RunTool(s, SWIRL_TUNE_BINARY, "convert bad.xm -o out.dat");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
    // A refused module must not leave an output file behind, not even a partial one.
    EXPECT_FALSE(fs::exists(s.work.path() / "out.dat"));
  }
}

// A PNG of `width` x `height` with all samples 0, of the given bit depth and
// colour type, written chunk by chunk.
Bytes Png(uint32_t width, uint32_t height, uint8_t depth, uint8_t colour_type, size_t row_bytes) {
  auto be32 = [](Bytes& b, uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&](const char* type, const Bytes& data) {
    be32(png, static_cast<uint32_t>(data.size()));
    // The checksum covers the type and the data, but the length written before them counts the
    // data alone.
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    be32(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  };
  Bytes header;
  be32(header, width);
  be32(header, height);
  header.insert(header.end(), {depth, colour_type, 0, 0, 0});
  chunk("IHDR", header);
  // Each row starts with a filter byte, and 0 means no filter, so zeros serve for it and the
  // samples alike. 160x100 at 8 bits takes 100 x 161 = 16100 bytes.
  Bytes raw(static_cast<size_t>(height) * (row_bytes + 1), 0);
  uLongf packed = compressBound(static_cast<uLong>(raw.size()));
  Bytes deflated(packed);
  // On entry packed holds the room available, on return the bytes used, to which the buffer is
  // then cut.
  EXPECT_EQ(compress(deflated.data(), &packed, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
  deflated.resize(packed);
  chunk("IDAT", deflated);
  chunk("IEND", {});
  return png;
}

TEST(BadInput, PngFileRows) {
  struct PngRow {
    const char* name;
    Bytes file;
    int status;
    std::string says;  // empty: a success line on standard output, nothing on standard error
  } rows[] = {
      {"the entry's size", Png(160, 100, 8, 0, 160), 0, ""},
      {"wrong size", Png(100, 100, 8, 0, 100), 1, "is 100x100; this entry takes 160x100 or 320x200"},
      {"1-bit grey (other depths are converted)", Png(160, 100, 1, 0, 20), 0, ""},
      {"16-bit grey", Png(160, 100, 16, 0, 320), 0, ""},
      {"grey with alpha", Png(160, 100, 8, 4, 320), 0, ""},
      {"larger than 8192 a side", Png(9000, 9000, 1, 0, 1125), 1, "cannot be read as PNG"},
      {"not a PNG", Bytes{'h', 'e', 'l', 'l', 'o'}, 1, "is not a PNG file"},
  };
  for (const PngRow& row : rows) {
    SCOPED_TRACE(row.name);
    DataFolder s;
    Write(s.work.path() / "in.png", row.file);
    // Taken before the tool runs, to show that a refused picture leaves the resource file as it
    // was.
    const std::string before = Slurp(s.data / "omena.dat");
    RunResult r = RunTool(s, SWIRL_PACK_BINARY, "replace data/omena.dat 2 in.png");
    EXPECT_EQ(r.status, row.status) << r.err;
    if (row.says.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("is unchanged"), std::string::npos) << r.err;
      EXPECT_EQ(Slurp(s.data / "omena.dat"), before);
    }
  }
}

}  // namespace
}  // namespace swirl
