# cmake -DPROGRAMS="a;b" -DFORBIDDEN=regex -DEXPECTED=regex -P lddcheck.cmake
# Fails when ldd shows one of the programs loading a library that FORBIDDEN
# matches, or none that EXPECTED matches (then ldd said nothing of use).
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ldd ${program} OUTPUT_VARIABLE libraries RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "ldd ${program} failed")
  endif()
  if(NOT libraries MATCHES "${EXPECTED}")
    message(FATAL_ERROR "${program}: ldd lists nothing like ${EXPECTED}:\n${libraries}")
  endif()
  string(REGEX MATCHALL "[^\n\t ]*(${FORBIDDEN})[^\n\t ]*" forbidden "${libraries}")
  if(forbidden)
    message(FATAL_ERROR "${program} loads ${forbidden}")
  endif()
  message(STATUS "${program}: nothing like ${FORBIDDEN}")
endforeach()
