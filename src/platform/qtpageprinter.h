#pragma once

#include "platform/qtpagefolder.h"
#include "print/pagekeeper.h"
#include "print/pageprinter.h"

#include <QPrinter>
#include <QString>

class PageSource;

// Prints the page on the current printer: the one the operator chose and
// set up in the printer dialog (which works on printer()), kept for the run,
// and until then the system's default printer, A4 landscape.
//
// A printer that writes a file (see PrinterOutput) gets every page as a PDF
// file of its own, named by the time of printing "yymmdd-hhmm.pdf", in the
// folder of the file named in the printer dialog, or else in the print
// folder beside the program. So no page replaces an earlier one, a machine
// without a printer still keeps its daily pages, and no driver asks for a
// file name while sampling waits.
class QtPagePrinter : public PagePrinter {
public:
  // printFolder: made when a page first needs it.
  explicit QtPagePrinter(QString printFolder);

  // The print view, made after the printer at start-up.
  void setPageSource(PageSource* source) { m_source = source; }
  QPrinter& printer() { return m_printer; }

  // Delivered: the printer's name, or the full path of the PDF file.
  PageOutcome printPage(const QDateTime& printed) override;
  QString pageFolder() const override;

private:
  PageOutcome printToFile(const QString& folder, const QDateTime& printed);

  QString m_printFolder;
  QPrinter m_printer;
  PageSource* m_source = nullptr;
  QtPageFolder m_folder;
  PageKeeper m_keeper{m_folder};
};
