# Read into QCustomPlot's own CMake project when it is built for Windows
# (CMAKE_PROJECT_INCLUDE): the programs that use its DLL must see its classes
# declared as imported, which its exported target does not say by itself.
cmake_language(DEFER CALL set_property TARGET QCustomPlotQt6 APPEND PROPERTY
  INTERFACE_COMPILE_DEFINITIONS QCUSTOMPLOT_USE_LIBRARY)
