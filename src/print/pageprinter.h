#pragma once

// Prints the print view as it stands, as one page that is a complete print
// document, on the current printer.
class PagePrinter {
public:
  virtual ~PagePrinter() = default;
  // False when the page could not be printed (no printer, printer error, a
  // file that could not be written).
  virtual bool printPage() = 0;
};
