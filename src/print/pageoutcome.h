#pragma once

#include <QString>
#include <utility>

// Where a printed page went: delivered to a printer or into a file, or not
// delivered at all.
struct PageOutcome {
  bool delivered = false;
  // Delivered: the printer's name, or the full path of the PDF file.
  QString where;
  // Not delivered: why, in a few plain words where that is known; else empty.
  QString reason;

  static PageOutcome deliveredTo(QString where) { return {true, std::move(where), {}}; }
  static PageOutcome failed(QString reason = {}) { return {false, {}, std::move(reason)}; }
};
