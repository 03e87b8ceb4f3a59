# cmake -DPROGRAMS="a;b" -P linksnowidgets.cmake: fails when a program loads
# Qt Widgets or QCustomPlot, or when ldd shows no QtCore in it (then the list
# would say nothing).
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ldd ${program} OUTPUT_VARIABLE libraries RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "ldd ${program} failed")
  endif()
  if(NOT libraries MATCHES "libQt6Core")
    message(FATAL_ERROR "${program}: ldd lists no libQt6Core:\n${libraries}")
  endif()
  string(REGEX MATCHALL "[^\n\t ]*(libQt6Widgets|QCustomPlot)[^\n\t ]*" forbidden "${libraries}")
  if(forbidden)
    message(FATAL_ERROR "${program} loads ${forbidden}")
  endif()
  message(STATUS "${program}: no Qt Widgets, no QCustomPlot")
endforeach()
