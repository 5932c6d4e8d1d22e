# The folders' arrows (docs/architecture.md), checked against the includes:
# fails naming every #include that runs up or sideways.
# Usage: cmake -DROOT=<source tree> -P SwirlIncludeArrows.cmake

# Each rule: a folder, then the folders its files may not include.
set(rules
  "tools: host manual"
  "host: tools manual"
  "common: host tools manual core"
  "core: host tools common manual"
  "gfx: host tools common manual core platform"
  "warp: host tools common manual core platform"
  "display: host tools common manual core"
  "music: host tools common manual core"
  "platform: host tools common manual core gfx warp display music")

set(wrong "")
foreach(rule IN LISTS rules)
  string(REGEX MATCH "^([a-z]+): (.*)$" _ "${rule}")
  set(folder ${CMAKE_MATCH_1})
  string(REPLACE " " "|" forbidden "${CMAKE_MATCH_2}")
  file(GLOB_RECURSE sources ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include \"(${forbidden})/")
    foreach(line IN LISTS includes)
      file(RELATIVE_PATH name ${ROOT} ${source})
      string(APPEND wrong "  ${name}: ${line}\n")
    endforeach()
  endforeach()
endforeach()

if(wrong)
  message(FATAL_ERROR "includes against the folders' arrows (docs/architecture.md):\n${wrong}")
endif()
