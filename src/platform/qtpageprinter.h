#pragma once

#include "core/programlocation.h"
#include "print/pageprinter.h"

#include <QPrinter>
#include <QString>

class Clock;
class PageSource;

// Prints the page on the current printer: the one the operator chose and
// set up in the printer dialog (which works on printer()), kept for the run,
// and until then the system's default printer, A4 landscape. Where no
// printer is installed the page is kept as a PDF file instead, in the print
// folder beside the program, named by the time of printing "yymmdd-hhmm.pdf",
// so a machine without a printer still keeps its daily pages.
class QtPagePrinter : public PagePrinter {
public:
  QtPagePrinter(ProgramLocation location, const Clock& clock);

  // The print view, made after the printer at start-up.
  void setPageSource(PageSource* source) { m_source = source; }
  QPrinter& printer() { return m_printer; }

  bool printPage() override;

  // True when the printer has nowhere to print to: no printer installed (or
  // none named) and no output file chosen in the printer dialog.
  bool printsToFolder() const;
  // Path of the last page kept in the print folder; empty before the first.
  const QString& lastFolderPage() const { return m_lastFolderPage; }

private:
  bool printToFolder();
  QString freeFolderPagePath() const;

  ProgramLocation m_location;
  const Clock& m_clock;
  QPrinter m_printer;
  PageSource* m_source = nullptr;
  QString m_lastFolderPage;
};
