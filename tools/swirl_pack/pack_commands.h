#pragma once
// The subcommands of swirl-pack, each with the options its command line
// sets. Each gives the process exit status: 0 done, 1 failed (with a message
// on standard error), 2 wrong usage.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/swirl_pack/png_io.h"

namespace CLI {
class App;
}

namespace swirl {

using Arguments = std::vector<std::string>;

struct BuildOptions {
  std::string output;
  bool synthetic = false;
  bool quiet = false;
  int jobs = 0;  // 0: up to 4, as the processor has them
};

struct ListOptions {
  std::string file;
};

struct ExtractOptions {
  std::string file;
  std::string folder;
  std::optional<int> view_phase;  // draw as a scene tints them, for viewing only
  bool force = false;             // overwrite what an earlier extract wrote
};

struct ReplaceOptions {
  std::string file;
  int entry = 0;
  std::vector<std::string> pictures;  // PNG files, or folders of them
  bool fit = false;                   // scale and crop other sizes to the entry's
};

struct InitOptions {
  std::string folder;
  std::string from;  // empty: the build's data folder, else the installed one
  bool force = false;
};

// Every command's options, as the command line sets them.
struct PackOptions {
  BuildOptions build;
  ListOptions list;
  ExtractOptions extract;
  ReplaceOptions replace;
  InitOptions init;
};

// swirl-pack's command line, reading into `options` when it parses: the
// commands with their options, help and checks. Nothing runs; the manual
// page and the shell completion are made from it.
std::unique_ptr<CLI::App> MakeSwirlPackApp(PackOptions& options);

int Build(const BuildOptions& options);
int List(const ListOptions& options);
int Extract(const ExtractOptions& options);
int Replace(const ReplaceOptions& options);
// How `replace` reads a picture, in ReadPng's form (png_io.h): the command
// line reads PNG files with libpng; the page's authoring module hands in
// the pixels the browser decoded.
using PictureReader = std::function<std::optional<PngImage>(const std::string& path, std::string& error,
                                                            const PngSizeCheck& size_check)>;
int Replace(const ReplaceOptions& options, const PictureReader& read_picture);
int Init(const InitOptions& options);

// The whole program: `args` are the arguments after "swirl-pack".
int RunSwirlPack(const Arguments& args);

// Prints "swirl-pack: <text>" on standard error and gives 1.
int Fail(const std::string& text);

}  // namespace swirl
