// The XM converter of the authoring tools: an XM file read, converted and
// written as a module, which the player's loader must then accept.
#include <cstdio>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_inputs.h"
#include "music/load_result.h"
#include "music/module_format.h"
#include "music/validate_module.h"
#include "tools/mxm_writer/mxm_writer.h"
#include "tools/xm/xm_reader.h"
#include "tools/xm_convert/convert_xm.h"

namespace swirl::fuzz {

void RunXmImportInput(const uint8_t* data, size_t size) {
  const xm::ReadResult read = xm::ReadXm(data, size);
  if (!read.Ok()) return;  // refused, with its message
  for (bool delta : {false, true}) {
    xm::ConvertOptions options;
    options.DeltaCoded = delta;
    const xm::ConvertResult converted = xm::ConvertToMxm(read.Xm, options);
    const mxm::WriteResult written = mxm::WriteModule(converted.Module);
    if (!written.Ok()) continue;  // more than the format holds, and said so
    // What the converter writes is a module the player takes, as long as it
    // fits the program's module buffer.
    if (written.Bytes.size() > kModuleBufferBytes) continue;
    LoadResult result;
    const bool valid =
        ValidateModule(written.Bytes.data(), static_cast<uint32_t>(written.Bytes.size()), result);
    if (!valid) std::fprintf(stderr, "converted module refused: %s\n", result.Message);
    FUZZ_CHECK(valid);
  }
}

}  // namespace swirl::fuzz
