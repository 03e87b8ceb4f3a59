/*
 * Copies a printer's settings into a plain value, then decides from that copy whether a page
 * becomes a file and which folder was chosen. Later changes to the printer show only after another
 * call of of().
 */
#include "platform/printeroutput.h"

#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>

PrinterOutput PrinterOutput::of(const QPrinter& printer) {
  PrinterOutput output;
  output.qtWritesPdf = printer.outputFormat() == QPrinter::PdfFormat;
  output.outputFileName = printer.outputFileName();
  output.printerName = printer.printerName();
  // On Windows Qt reports the driver's name as the make and model.
  if (!output.printerName.isEmpty())
    output.driverName = QPrinterInfo::printerInfo(output.printerName).makeAndModel();
  return output;
}

bool PrinterOutput::isPrintToFileDriver(const QString& name) {
  static const QStringList drivers = {
      QStringLiteral("Microsoft Print To PDF"),
      QStringLiteral("Microsoft XPS Document Writer"),
      QStringLiteral("Microsoft XPS Document Writer v4"),
  };
  // Whole names are compared: " microsoft print to pdf" matches, "Microsoft Print To PDF (Copy 1)"
  // does not.
  return drivers.contains(name.trimmed(), Qt::CaseInsensitive);
}

bool PrinterOutput::writesFile() const {
  // A printer without a name has no paper to print on.
  return qtWritesPdf || !outputFileName.isEmpty() || printerName.isEmpty() ||
         isPrintToFileDriver(driverName) || isPrintToFileDriver(printerName);
}

QString PrinterOutput::chosenFolder() const {
  const QFileInfo chosen(outputFileName);
  // On Unix "/tmp/day.pdf" gives "/tmp", while "day.pdf" gives an empty string.
  if (outputFileName.isEmpty() || !chosen.isAbsolute()) return {};
  return chosen.absolutePath();
}
