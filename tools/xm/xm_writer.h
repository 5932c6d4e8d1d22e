#pragma once
// Writes an XM module as the format's own tracker saves it (version 0x0104
// unless the module says otherwise): a 276-byte header, patterns packed cell
// by cell, 263-byte instrument headers, 40-byte sample headers, and sample
// data stored as differences.
#include <cstdint>
#include <vector>

#include "tools/xm/xm_module.h"

namespace swirl::xm {

// Where the parts of a written file lie, for tests that damage them.
struct WriteLayout {
  std::vector<uint32_t> Patterns;      // offset of each pattern header
  std::vector<uint32_t> Instruments;   // offset of each instrument header
  std::vector<std::vector<uint32_t>> SampleHeaders;  // per instrument, per sample
  std::vector<std::vector<uint32_t>> SampleData;     // per instrument, per sample
  uint32_t End = 0;
};

// The module's order list, patterns and instruments are written as they are,
// so a test can make files that name patterns they do not hold. Names are cut
// to their field widths.
std::vector<uint8_t> WriteXm(const Module& module, WriteLayout* layout = nullptr);

}  // namespace swirl::xm
