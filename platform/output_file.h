#pragma once
// The one rule for a file a program writes whole (a video, a PNG, the
// screenshot, a converted module, a rendered WAV):
// - it is written under a temporary name beside the file it replaces and
//   takes that name only once it is complete, so a write that fails leaves
//   the old file as it was (or none, where there was none);
// - the temporary name is the process's own, so two runs writing the same
//   output each make a whole file, and the one that finishes last is kept;
// - a symbolic link is followed: the file it points to gets the new bytes
//   and the link stays, as it would for a program that writes in place;
// - a FIFO or a device is written straight into: there is no file there to
//   keep, and a rename would put a plain file in its place.
// The file replaced keeps its permission bits.
#include <cstdio>
#include <functional>
#include <string>

namespace swirl {

struct OutputPlan {
  std::string target;     // the file replaced: `path` through its links, or the FIFO or device itself
  std::string temporary;  // where it is written first; empty when written straight into `target`
  bool direct() const { return temporary.empty(); }
};

// Where `path` is written by the rule above. `path` itself need not exist.
OutputPlan PlanOutput(const std::string& path);

// Puts a complete temporary file in place of `plan.target` (nothing to do
// when direct). Gives 0, or the errno of the failure (the temporary is then
// removed).
int CommitOutput(const OutputPlan& plan);
// Removes the temporary, if any.
void AbandonOutput(const OutputPlan& plan);

// Opens `plan`'s file for writing: the temporary, created anew, or the FIFO
// or device. A FIFO that nothing reads yet is waited for, asking `give_up`
// every twentieth of a second (no `give_up`: waits for as long as it
// takes); giving up fails with EINTR. Gives the descriptor, or -1 with
// errno set.
int OpenOutput(const OutputPlan& plan, const std::function<bool()>& give_up = {});

// A complete file written to `path` by the rule above. Gives 0 or the errno
// of the failure (a short write on a full disk gives ENOSPC).
int WriteWholeFile(const std::string& path, const void* bytes, size_t size);

}  // namespace swirl
