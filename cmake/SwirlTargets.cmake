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

# The compile options of every test program, and of the precompiled header
# they share (which is refused, with a warning, by a file whose options
# differ). The tests' own code drives the libraries and is seldom where the
# time goes: it compiles at -Og, in about half the time of -O2 (and of -O1
# under the sanitizers), while the libraries it tests keep the build's level.
function(swirl_test_options name)
  target_compile_options(${name} PRIVATE -Og -Winvalid-pch)
endfunction()

# swirl_test(NAME SOURCES... [DEPS lib...] [SLOW_SUITES suite...]): one
# GoogleTest program, its tests registered with CTest, each test run as a
# process of its own. The suites named in SLOW_SUITES are the slowest ones:
# each runs as one CTest test, all its tests in one process, so that what
# they share (content made, a resource file built) is made once rather than
# once per test; and their COST makes CTest start them first, so that a
# parallel run ends on short tests instead of waiting for a long one.
function(swirl_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SLOW_SUITES" ${ARGN})
  _swirl_existing_sources(ARG_SOURCES ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  swirl_test_options(${name})
  target_precompile_headers(${name} REUSE_FROM swirl_test_headers)
  set(environment "SWIRL_BUILD_DIR=${PROJECT_BINARY_DIR}")
  set(filter "")
  foreach(suite ${ARG_SLOW_SUITES})
    add_test(NAME ${suite} COMMAND ${name} --gtest_filter=${suite}.*)
    # A suite renamed away would otherwise pass on no tests at all.
    set_tests_properties(${suite} PROPERTIES ENVIRONMENT "${environment}" COST 1000
                         FAIL_REGULAR_EXPRESSION "\\[==========\\] 0 tests from")
    list(APPEND filter "${suite}.*")
  endforeach()
  if(filter)
    list(JOIN filter ":" filter)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${filter}" PROPERTIES ENVIRONMENT "${environment}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()

# swirl_bench(NAME SOURCES... [DEPS lib...]): one Google Benchmark program.
function(swirl_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
