# The program's own serial port for Windows and its tests, built with
# mingw-w64 against the Qt for Windows that scripts/windows-qt.sh keeps:
#   cmake -S . -B build-mingw-serial -G Ninja -DKELVORAS_SERIAL_PORT_ONLY=ON
#     -DCMAKE_TOOLCHAIN_FILE=<prefix>/lib/cmake/Qt6/qt.toolchain.cmake
#     -DQT_CHAINLOAD_TOOLCHAIN_FILE=<this folder>/mingw-w64-x86_64.cmake
# The tests run under Wine against the panel simulator of a Linux build
# (KELVORAS_PANELSIM), on a COM port of the build's Wine prefix.
set(CMAKE_AUTOMOC ON)
find_package(Qt6 REQUIRED COMPONENTS Core)

add_library(kelvoras_win32serialport STATIC
  src/panel/portlocator.cpp src/panel/portlocator.h src/panel/serialport.h
  src/platform/linesettings.cpp src/platform/linesettings.h
  src/platform/receivebuffer.cpp src/platform/receivebuffer.h
  src/platform/win32serialport_windows.cpp src/platform/win32serialport_windows.h
  src/platform/systemportinfo.cpp src/platform/systemportinfo_windows.cpp src/platform/systemportinfo.h
  src/platform/windowsportidentity.cpp src/platform/windowsportidentity.h)
target_include_directories(kelvoras_win32serialport PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(kelvoras_win32serialport PUBLIC Qt6::Core setupapi)

set(KELVORAS_PANELSIM ${CMAKE_SOURCE_DIR}/build/panelsim CACHE FILEPATH
  "The panel simulator of a Linux build, which the tests run against")
add_executable(test_win32serialport
  tests/platform/test_win32serialport_windows.cpp
  tests/platform/test_receivebuffer.cpp
  tests/platform/test_windowsportidentity.cpp
  tests/testsupport/main_core.cpp tests/testsupport/waituntil.cpp)
target_include_directories(test_win32serialport PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(test_win32serialport PRIVATE kelvoras_win32serialport GTest::gtest)
# Beside the program, the DLLs it loads: QtCore and the C++ runtime QtCore
# was built with.
set(runtime_dlls)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  list(APPEND runtime_dlls ${found})
endforeach()
add_custom_command(TARGET test_win32serialport POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::Core> ${runtime_dlls}
    $<TARGET_FILE_DIR:test_win32serialport>)
set_target_properties(test_win32serialport PROPERTIES CROSSCOMPILING_EMULATOR
  "${CMAKE_COMMAND};-E;env;${KELVORAS_WINE_ENV};${CMAKE_SOURCE_DIR}/cmake/wine-panelsim.sh;${KELVORAS_PANELSIM};${CMAKE_SOURCE_DIR}/cmake/wine-run.sh;${KELVORAS_WINE}")
add_dependencies(test_win32serialport wine_prefix)
gtest_discover_tests(test_win32serialport DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 120)
