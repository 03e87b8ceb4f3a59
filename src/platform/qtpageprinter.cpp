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

QtPagePrinter::QtPagePrinter(QString printFolder, QObject* parent)
    : QObject(parent),
      m_printFolder(std::move(printFolder)),
      m_printer(QPrinter::ScreenResolution) {
  m_printer.setPageSize(QPageSize(QPageSize::A4));
  m_printer.setPageOrientation(QPageLayout::Landscape);
  m_printer.setDocName(QStringLiteral("KelvoraS"));
}

bool QtPagePrinter::printPage(const QDateTime& printed) {
  if (!m_source) return false;
  const PrinterOutput output = PrinterOutput::of(m_printer);
  if (output.writesFile()) {
    const QString chosen = output.chosenFolder();
    if (!chosen.isEmpty()) return printToFile(chosen, printed);
    // The print folder is the program's own and made when missing; a
    // chosen folder that has gone is not made again somewhere it may not
    // belong (a mount point whose disk was taken away).
    return QDir().mkpath(m_printFolder) && printToFile(m_printFolder, printed);
  }
  m_printer.setResolution(PageDpi);
  if (!m_source->paintPage(m_printer) || m_printer.printerState() == QPrinter::Error) return false;
  emit pageDelivered(m_printer.printerName());
  return true;
}

bool QtPagePrinter::printToFile(const QString& folder, const QDateTime& printed) {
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
    if (!m_source->paintPage(writer)) return false;
  }
  const QString path = m_keeper.keep(folder, printed, page);
  if (path.isEmpty()) return false;
  emit pageDelivered(path);
  return true;
}
