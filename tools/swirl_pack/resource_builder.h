#pragma once
// Builds the resource block from the content of its 50 entries: each entry
// is checked against its kind, encoded, placed at its fixed offset and
// checked again through the production's own decoders, with only its slot
// visible, as the program will see it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/resource_layout.h"
#include "tools/content/production_content.h"
#include "tools/resource_encoders/grid_animation_encoder.h"

namespace swirl {

// One entry as built: what it holds and how much of its slot it takes.
struct EntryReport {
  int entry = 0;
  ResourceKind kind = ResourceKind::kUnused;
  std::string name;
  size_t bytes = 0;  // bytes of the slot the resource uses
  size_t slot = 0;
  std::string note;  // how it was encoded (steps, tolerance, operations ...)
};

// The encoded bytes of one entry, with what its decoders must give back.
struct EncodedEntry {
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> pixels;                 // pictures: what the stream unpacks to
  std::optional<FittedGridAnimation> animation;  // animations: the steps as played
  std::string note;
};

struct BuildResult {
  std::vector<uint8_t> block;  // kResourceBlockSize bytes on success
  std::vector<EntryReport> entries;
  std::string error;  // empty on success; else names the entry and the problem
};

// A readable name of a kind: "half-size picture", "grid animation", ...
const char* KindName(ResourceKind kind);

// The step count a grid animation must stay at or below: one less than the
// smallest StepCounter value the script sets to restart it.
uint32_t MaxAnimationSteps(int entry);

// Checks `content` against the kind of `entry` (sizes, value ranges, image
// layout); an empty string when it is sound.
std::string CheckContent(int entry, const content::EntryContent& content);

// Encodes one entry into at most `slot` bytes. On failure gives nothing and
// sets `error` (for a picture: its size, the slot and the overflow).
std::optional<EncodedEntry> EncodeEntry(int entry, const content::EntryContent& content, size_t slot,
                                        std::string& error);

// Checks the resource at `data` (its slot of `slot` bytes) through the
// production's decoders against what it was encoded from; an empty string
// when it plays back exactly.
std::string VerifyEntry(int entry, const EncodedEntry& encoded, const uint8_t* data, size_t slot);

// The whole block from 50 entries of content, using up to `threads` threads
// for the encoding (the result does not depend on it).
BuildResult BuildResourceBlock(const std::vector<content::EntryContent>& contents, int threads);

}  // namespace swirl
