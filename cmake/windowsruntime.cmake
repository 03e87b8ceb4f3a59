# Windows loads a program's DLLs from its own folder, and Qt its plugins
# from folders there named by their kind (platforms/, styles/):
#   kelvoras_windows_runtime(target [PLUGINS plugin-targets...])
# puts beside the built program the plugins named and every DLL that the
# program and those plugins load, found in their import tables and theirs in
# turn (cmake/copyruntimedlls.cmake), and lists them in
# <program>.runtime, which the install reads: exactly what the program loads,
# whichever Qt and compiler built it.
function(kelvoras_windows_runtime target)
  cmake_parse_arguments(RUNTIME "" "" "PLUGINS" ${ARGN})
  get_target_property(qt_core_dll Qt6::Core LOCATION)
  get_filename_component(qt_bin ${qt_core_dll} DIRECTORY)
  set(plugins)
  foreach(plugin IN LISTS RUNTIME_PLUGINS)
    get_target_property(kind ${plugin} QT_PLUGIN_TYPE)
    get_target_property(location ${plugin} LOCATION)
    list(APPEND plugins ${kind}/${location})
  endforeach()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DCOMPILER=${CMAKE_CXX_COMPILER}
      -DQT_BIN=${qt_bin} -DPROGRAM=$<TARGET_FILE:${target}> "-DPLUGINS=${plugins}"
      -P ${CMAKE_SOURCE_DIR}/cmake/copyruntimedlls.cmake
    VERBATIM)
endfunction()
