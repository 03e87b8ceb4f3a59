#pragma once

#include <QString>
#include <utility>

// Where a printed page went: delivered to a printer or into a file, or not
// delivered at all.
struct PageOutcome {
  bool delivered = false;
  bool intoFile = false;  // delivered into a PDF file, not to a printer
  // Delivered: the printer's name, or the full path of the PDF file.
  QString where;
  // Not delivered: why, in a few plain words where that is known; else empty.
  QString reason;

  static PageOutcome printedOn(QString printer) { return {true, false, std::move(printer), {}}; }
  static PageOutcome keptAs(QString path) { return {true, true, std::move(path), {}}; }
  static PageOutcome failed(QString reason = {}) { return {false, false, {}, std::move(reason)}; }
};
