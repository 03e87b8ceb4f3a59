#pragma once

#include "core/programlocation.h"

#include <optional>

// The location of the running program, from the operating system's record
// of its executable, byte for byte, whatever the working folder:
// - Linux: /proc/self/exe. Qt names every file in UTF-8 there, so a folder
//   whose name is not UTF-8 (made on a system of an 8-bit character set) is
//   reached through a handle to it held open for the run, as
//   /proc/self/fd/<n>: every file lands in that very folder. A name that is
//   not UTF-8 is kept byte for byte (FileNameText): its settings files are
//   reached by the file layer, and its log and print folders, made at the
//   start, through handles held open.
// - Windows: GetModuleFileNameW.
// - Elsewhere: Qt's application file path.
// Nothing when the folder cannot be determined, or the two folders of such a
// name cannot be made.
std::optional<ProgramLocation> locateRunningProgram();
