// compose-tune OUT.xm: writes the production's tune as an XM module.
#include <cstdio>

#include "tools/compose_tune/tune.h"
#include "tools/xm/xm_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: compose-tune OUT.xm\n");
    return 2;
  }
  const std::vector<uint8_t> bytes = swirl::xm::WriteXm(swirl::compose::ComposeTune());
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "compose-tune: cannot create %s\n", argv[1]);
    return 1;
  }
  const size_t put = std::fwrite(bytes.data(), 1, bytes.size(), out);
  if (std::fclose(out) != 0 || put != bytes.size()) {
    std::fprintf(stderr, "compose-tune: cannot write %s\n", argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
