#pragma once

#include "print/pageoutcome.h"

#include <QString>

class QDateTime;

// Prints the print view as it stands, as one page that is a complete print
// document, on the current printer.
class PagePrinter {
public:
  virtual ~PagePrinter() = default;
  // printed: the time of printing that the page's header shows; a page kept
  // as a file is named by it, so name and header always agree. Says where
  // the page went, or that it could not be printed (printer error, a file
  // that could not be written whole).
  virtual PageOutcome printPage(const QDateTime& printed) = 0;
  // The folder the current printer puts each page into as a file of its
  // own; empty when its pages go on paper.
  virtual QString pageFolder() const = 0;
};
