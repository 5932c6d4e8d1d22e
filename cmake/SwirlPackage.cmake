# The Debian package: `cpack -G DEB` in a build folder (after
# `cmake --build`) writes swirl_VERSION_ARCH.deb from the same install rules
# as `cmake --install`, with the prefix /usr. Its dependencies are worked out
# by dpkg-shlibdeps from the programs it holds; ffmpeg, which only --render
# runs, is recommended. CPack rather than a debian/ folder: the package is
# made from the one set of install rules a user's `cmake --install` also
# follows, out of a build that exists already, with no second build and no
# packaging toolchain beyond dpkg-dev.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME swirl)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "swirl developers")
set(CPACK_PACKAGE_CONTACT "swirl developers <swirl@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "1990s-style PC audiovisual production and its authoring tools")
# The long description; CPack indents it, a blank line parts paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"swirl plays a complete audiovisual production of the 1990s PC kind:
320x200 scenes made of coarse animated grids, pictures, sine-driven warps
and additive glows, in step with a tracker tune, on an emulated PC of its
own (display adapter, timer, interrupt controller, keyboard controller and
a wavetable sound card). It plays in a window with sound, or without one to
capture frames, sound or a video that are the same on every run.

The package also holds the authoring tools: swirl-pack builds, lists,
extracts and edits the resource file of pictures and animations, swirl-tune
converts, plays, renders and inspects tracker modules, and compose-tune
writes the production's tune as an XM module.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Section video, not games: Debian keeps games' programs in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
# The package's own files, where Debian keeps them: the copyright and the
# changelog under /usr/share/doc/swirl.
configure_file(${PROJECT_SOURCE_DIR}/package/changelog ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
execute_process(COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/package/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/package/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_SOURCE_DIR}/package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
include(CPack)
