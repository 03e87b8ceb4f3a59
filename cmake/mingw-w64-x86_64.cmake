# Builds for 64-bit Windows with Debian's mingw-w64 and runs what it built
# (the tests) under Wine, in a Wine prefix of its own in the build folder.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-compilers.cmake)

# The C and C++ runtimes linked in, so the programs need none of the
# toolchain's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Headless and quiet, in a prefix in the build folder; no Mono or Gecko
# installer is offered when the prefix is set up.
find_program(KELVORAS_WINE NAMES wine64 wine PATHS /usr/lib/wine REQUIRED)
set(KELVORAS_WINE_ENV WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
  WINEDLLOVERRIDES=mscoree,mshtml= DISPLAY=)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${KELVORAS_WINE_ENV}
  ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${KELVORAS_WINE})
