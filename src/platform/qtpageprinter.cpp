#include "platform/qtpageprinter.h"

#include "platform/pagesource.h"
#include "platform/printeroutput.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace {
// The layout is given at 96 dots per inch; pages are painted at that
// resolution and stay vectors, so they are sharp at any printer resolution.
constexpr int PageDpi = 96;
}  // namespace

QtPagePrinter::QtPagePrinter(QString printFolder)
    : m_printFolder(std::move(printFolder)), m_printer(QPrinter::ScreenResolution) {
  m_printer.setPageSize(QPageSize(QPageSize::A4));
  m_printer.setPageOrientation(QPageLayout::Landscape);
  m_printer.setDocName(QStringLiteral("KelvoraS"));
}

PageOutcome QtPagePrinter::printPage(const QDateTime& printed) {
  // Only before the print view exists, which start-up makes before any print.
  if (!m_source) return PageOutcome::failed();
  const QString folder = pageFolder();
  if (!folder.isEmpty()) {
    // The print folder is the program's own and made when missing; a
    // chosen folder that has gone is not made again somewhere it may not
    // belong (a mount point whose disk was taken away).
    if (folder == m_printFolder && !QDir().mkpath(m_printFolder))
      return PageOutcome::failed(QStringLiteral("folder %1 could not be made")
                                     .arg(QDir(m_printFolder).dirName()));
    return printToFile(folder, printed);
  }
  m_printer.setResolution(PageDpi);
  const QString name = m_printer.printerName();
  if (!m_source->paintPage(m_printer) || m_printer.printerState() == QPrinter::Error)
    return PageOutcome::failed(QStringLiteral("printer %1 failed").arg(name));
  return PageOutcome::printedOn(name);
}

QString QtPagePrinter::pageFolder() const {
  const PrinterOutput output = PrinterOutput::of(m_printer);
  if (!output.writesFile()) return {};
  const QString chosen = output.chosenFolder();
  return chosen.isEmpty() ? m_printFolder : chosen;
}

PageOutcome QtPagePrinter::printToFile(const QString& folder, const QDateTime& printed) {
  // The page is made in memory first, so that it reaches the folder whole.
  QByteArray page;
  QBuffer buffer(&page);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(PageDpi);
    writer.setPageLayout(m_printer.pageLayout());
    writer.setTitle(m_printer.docName());
    writer.setCreator(QStringLiteral("KelvoraS"));
    if (!m_source->paintPage(writer))
      return PageOutcome::failed(QStringLiteral("page could not be drawn"));
  }
  const QString path = m_keeper.keep(folder, printed, page);
  // A full disk, a folder that cannot be written or has gone: the folder's
  // name tells the operator where to look.
  if (path.isEmpty())
    return PageOutcome::failed(
        QStringLiteral("file could not be written in %1").arg(QDir(folder).dirName()));
  return PageOutcome::keptAs(path);
}
