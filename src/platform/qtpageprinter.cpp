#include "platform/qtpageprinter.h"

#include "core/clock.h"
#include "platform/pagesource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace {
// The layout is given at 96 dots per inch; pages are painted at that
// resolution and stay vectors, so they are sharp at any printer resolution.
constexpr int PageDpi = 96;
}  // namespace

QtPagePrinter::QtPagePrinter(ProgramLocation location, const Clock& clock)
    : m_location(std::move(location)), m_clock(clock), m_printer(QPrinter::ScreenResolution) {
  m_printer.setPageSize(QPageSize(QPageSize::A4));
  m_printer.setPageOrientation(QPageLayout::Landscape);
  m_printer.setDocName(QStringLiteral("KelvoraS"));
}

bool QtPagePrinter::printsToFolder() const {
  if (!m_printer.outputFileName().isEmpty()) return false;
  return m_printer.outputFormat() == QPrinter::PdfFormat || m_printer.printerName().isEmpty();
}

bool QtPagePrinter::printPage() {
  if (!m_source) return false;
  if (printsToFolder()) return printToFolder();
  m_printer.setResolution(PageDpi);
  if (!m_source->paintPage(m_printer)) return false;
  return m_printer.printerState() != QPrinter::Error;
}

QString QtPagePrinter::freeFolderPagePath() const {
  const QDir folder(m_location.printFolder());
  const QString stem = m_clock.now().toString(u"yyMMdd-HHmm");
  // A second page in the same minute gets a suffix rather than replacing
  // the first.
  QString path = folder.filePath(stem + QStringLiteral(".pdf"));
  for (int n = 2; QFileInfo::exists(path); ++n)
    path = folder.filePath(stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".pdf"));
  return path;
}

bool QtPagePrinter::printToFolder() {
  if (!QDir().mkpath(m_location.printFolder())) return false;
  const QString path = freeFolderPagePath();
  QPdfWriter writer(path);
  writer.setResolution(PageDpi);
  writer.setPageLayout(m_printer.pageLayout());
  writer.setTitle(m_printer.docName());
  writer.setCreator(QStringLiteral("KelvoraS"));
  if (!m_source->paintPage(writer)) {
    // A file that was started but not finished is no page.
    QFile::remove(path);
    return false;
  }
  m_lastFolderPage = path;
  return true;
}
