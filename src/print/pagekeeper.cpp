/*
 * Offers the page to the folder under one name after another until it is kept or fails. The
 * folder's answer alone tells whether a name is free; nothing is looked up beforehand.
 */
#include "print/pagekeeper.h"

#include "print/pagefolder.h"

#include <QDateTime>
#include <QDir>

PageKeeper::PageKeeper(PageFolder& folder) : m_folder(folder) {}

QString PageKeeper::pageName(const QDateTime& printed, int n) {
  const QString stem = printed.toString(u"yyMMdd-HHmm");
  if (n == 1) return stem + QStringLiteral(".pdf");
  return stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".pdf");
}

QString PageKeeper::keep(const QString& folder, const QDateTime& printed, const QByteArray& page) {
  const QDir dir(folder);
  for (int n = 1; n <= NamesPerMinute; ++n) {
    const QString path = dir.filePath(pageName(printed, n));
    switch (m_folder.keep(path, page)) {
      case PageFolder::Outcome::Kept:
        return path;
      case PageFolder::Outcome::NameTaken:
        // Continues the for loop, not the switch, with the next n.
        continue;
      case PageFolder::Outcome::Failed:
        // A full disk or a folder that cannot be written stays so for the
        // next name too.
        return {};
    }
  }
  // Every name was taken: the same empty path as after a failure.
  return {};
}
