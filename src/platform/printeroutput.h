#pragma once

#include <QString>

class QPrinter;

// Where a page on the current printer goes: to paper, or into a file. A
// printer writes a file when Qt writes PDF for it (its "Print to File
// (PDF)", and every printer where none is installed), when the printer
// dialog named an output file, or when its driver is one of the
// print-to-file drivers that every Windows machine has, which would ask for
// a file name in a dialog of its own in the middle of a sampling cycle. The
// program writes those pages itself and never hands them to such a driver.
struct PrinterOutput {
  static PrinterOutput of(const QPrinter& printer);

  bool writesFile() const;
  // The folder of the file named in the printer dialog; empty when none
  // was named. A name that is not absolute counts as none: it would be
  // taken from the working directory, which is not the program's.
  QString chosenFolder() const;

  // The print-to-file drivers of Windows, by driver or printer name.
  static bool isPrintToFileDriver(const QString& name);

  bool qtWritesPdf = false;
  QString outputFileName;
  QString printerName;
  QString driverName;
};
