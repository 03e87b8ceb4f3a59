cmake_minimum_required(VERSION 3.25)
# cmake -DOBJDUMP=... -DCOMPILER=... -DQT_BIN=... -DPROGRAM=... -DPLUGINS=kind/path;...
#   -P copyruntimedlls.cmake
# Copies the plugins into their kinds' folders beside PROGRAM, and beside it
# every DLL that it and the plugins load: Qt's (from QT_BIN) and the mingw-w64
# runtime's (where the compiler finds them), walking import tables until no
# new one turns up. A DLL found in neither place is Windows' own. Writes the
# list of what it copied, relative to the program's folder, into
# <PROGRAM without its extension>.runtime.
get_filename_component(folder ${PROGRAM} DIRECTORY)
get_filename_component(base ${PROGRAM} NAME_WE)

set(pending ${PROGRAM})
set(copied)
foreach(plugin IN LISTS PLUGINS)
  string(REGEX REPLACE "^([^/]+)/(.*)$" "\\1" kind "${plugin}")
  string(REGEX REPLACE "^([^/]+)/(.*)$" "\\2" path "${plugin}")
  get_filename_component(name ${path} NAME)
  file(COPY ${path} DESTINATION ${folder}/${kind})
  list(APPEND copied ${kind}/${name})
  list(APPEND pending ${path})
endforeach()

set(seen)
while(pending)
  list(POP_FRONT pending dll)
  execute_process(COMMAND ${OBJDUMP} -p ${dll} OUTPUT_VARIABLE imports COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\n]+" names "${imports}")
  foreach(entry IN LISTS names)
    string(REPLACE "DLL Name: " "" name "${entry}")
    if(name IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${name})
    if(EXISTS ${QT_BIN}/${name})
      set(path ${QT_BIN}/${name})
    else()
      execute_process(COMMAND ${COMPILER} -print-file-name=${name}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      if(NOT IS_ABSOLUTE "${path}")
        continue()
      endif()
    endif()
    file(COPY ${path} DESTINATION ${folder})
    list(APPEND copied ${name})
    list(APPEND pending ${path})
  endforeach()
endwhile()
list(JOIN copied "\n" listed)
file(WRITE ${folder}/${base}.runtime "${listed}\n")
