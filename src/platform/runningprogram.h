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

// Whether another copy of this program runs from the same executable file,
// which is what two copies under one name in one folder are: they would
// share the settings files and write the same day files. The first copy
// takes an exclusive lock on its own executable for the rest of its run,
// so nothing is left behind in the folder when it ends, however it ends.
// - Linux: flock on the file /proc/self/exe names.
// - Windows: LockFileEx on a byte range past the end of the file, which no
//   reader of the program's bytes meets.
// - Elsewhere, and where the lock cannot be tried: false.
bool anotherCopyRuns();
