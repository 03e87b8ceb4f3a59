# Run by cmake --install with KELVORAS_ENTRIES_FOR set: "program" writes the
# desktop entry and the service unit of the folder the program went into;
# "menu" and "autostart" put that desktop entry where the desktop finds it
# (the XDG applications and autostart folders of the user installing).
set(KELVORAS_DIR "${CMAKE_INSTALL_PREFIX}")
if(KELVORAS_ENTRIES_FOR STREQUAL "program")
  set(destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
elseif(KELVORAS_ENTRIES_FOR STREQUAL "menu")
  set(destination "$ENV{HOME}/.local/share/applications")
  if(DEFINED ENV{XDG_DATA_HOME})
    set(destination "$ENV{XDG_DATA_HOME}/applications")
  endif()
else()
  set(destination "$ENV{HOME}/.config/autostart")
  if(DEFINED ENV{XDG_CONFIG_HOME})
    set(destination "$ENV{XDG_CONFIG_HOME}/autostart")
  endif()
endif()

message(STATUS "Installing: ${destination}/kelvoras.desktop")
configure_file("${KELVORAS_DEPLOY_DIR}/kelvoras.desktop.in" "${destination}/kelvoras.desktop" @ONLY)
if(KELVORAS_ENTRIES_FOR STREQUAL "program")
  message(STATUS "Installing: ${destination}/kelvoras.service")
  configure_file("${KELVORAS_DEPLOY_DIR}/kelvoras.service.in" "${destination}/kelvoras.service" @ONLY)
endif()
