# Small helpers so that each directory's CMakeLists.txt stays a plain list of files.

# Drops listed sources that do not exist yet (a file being written while the
# tree is configured), with a warning; generated files in the build tree are
# kept. A truly missing file still fails the build at link time.
function(_swirl_existing_sources out)
  set(kept "")
  foreach(src ${ARGN})
    if(IS_ABSOLUTE "${src}")
      set(path "${src}")
    else()
      set(path "${CMAKE_CURRENT_SOURCE_DIR}/${src}")
    endif()
    string(FIND "${path}" "${CMAKE_BINARY_DIR}" in_build)
    if(in_build EQUAL 0 OR EXISTS "${path}")
      list(APPEND kept "${src}")
    else()
      message(WARNING "skipping missing source ${path}")
    endif()
  endforeach()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()

# swirl_library(NAME SOURCES... [DEPS lib...])
function(swirl_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  _swirl_existing_sources(ARG_SOURCES ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# swirl_test(NAME SOURCES... [DEPS lib...]): one GoogleTest program, its tests registered with CTest.
function(swirl_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  _swirl_existing_sources(ARG_SOURCES ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SWIRL_BUILD_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# swirl_bench(NAME SOURCES... [DEPS lib...]): one Google Benchmark program.
function(swirl_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
