# Installs the build into a prefix of its own and checks what a user gets:
# the programs, the data files under share/swirl, the manual pages, the
# desktop entry and the icon; then runs the installed programs from another
# folder. Run by CTest: cmake -DBUILD=... -DWORK=... -P SwirlInstallCheck.cmake
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${error}")
endif()
foreach(file bin/swirl bin/swirl-pack bin/swirl-tune bin/compose-tune
             share/swirl/omena.dat share/swirl/tune.dat share/swirl/tune.xm
             share/man/man6/swirl.6.gz share/man/man1/swirl-pack.1.gz share/man/man1/swirl-tune.1.gz
             share/man/man1/compose-tune.1.gz share/applications/swirl.desktop
             share/icons/hicolor/128x128/apps/swirl.png share/bash-completion/completions/swirl-pack)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the install lacks ${file}")
  endif()
endforeach()

# From a folder of its own: the tools find the installed data beside them.
set(elsewhere ${WORK}/elsewhere)
file(MAKE_DIRECTORY ${elsewhere})
function(run expect_status expect_words)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${elsewhere}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expect_status)
    message(FATAL_ERROR "${ARGN}: exit status ${status}, not ${expect_status}\n${out}${err}")
  endif()
  string(FIND "${out}${err}" "${expect_words}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${ARGN}: no \"${expect_words}\" in\n${out}${err}")
  endif()
endfunction()
run(0 "share/swirl to mine" ${prefix}/bin/swirl-pack init mine)
run(0 "of 1939887 bytes in use" ${prefix}/bin/swirl-pack list mine/omena.dat)
run(0 "length          4:" ${prefix}/bin/swirl-tune info mine/tune.xm)
run(0 "" ${prefix}/bin/swirl --headless --ticks-per-frame 2000 --quiet --no-sound --data-dir mine)
# Without --data-dir, the installed data, never the build's.
run(0 "omena.dat: ${prefix}/share/swirl/omena.dat" ${prefix}/bin/swirl --headless --ticks-per-frame 2000 --quiet
    --no-sound --verbose)
file(REMOVE_RECURSE ${WORK})
