#pragma once

#include <QString>
#include <utility>

// Where a printed page went: delivered to a printer or into a file, or not
// delivered at all.
struct PageOutcome {
  enum class Destination { Nowhere, Printer, File };

  Destination destination = Destination::Nowhere;
  // Delivered: the printer's name, or the full path of the PDF file.
  QString where;
  // Not delivered: why, in a few plain words where that is known; else empty.
  QString reason;

  bool delivered() const { return destination != Destination::Nowhere; }

  static PageOutcome printedOn(QString printer) { return {Destination::Printer, std::move(printer), {}}; }
  static PageOutcome keptAs(QString path) { return {Destination::File, std::move(path), {}}; }
  static PageOutcome failed(QString reason = {}) { return {Destination::Nowhere, {}, std::move(reason)}; }
};
