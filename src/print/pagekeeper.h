#pragma once

#include <QString>

class PageFolder;
class QByteArray;
class QDateTime;

// Keeps printed pages as PDF files named by their time of printing,
// "yymmdd-hhmm.pdf", and never one in place of another: a further page of
// the same minute, or a name already taken in the folder by anything at
// all, moves on to "yymmdd-hhmm-2.pdf", "-3" and so on.
class PageKeeper {
public:
  // Names tried for one page. Every print of this program takes over a
  // second, so more names than this in one minute are not its pages.
  static constexpr int NamesPerMinute = 999;

  explicit PageKeeper(PageFolder& folder);

  // The path the page was kept under; empty when it could not be kept.
  QString keep(const QString& folder, const QDateTime& printed, const QByteArray& page);

  // The n-th name of the minute of printing, n from 1.
  static QString pageName(const QDateTime& printed, int n);

private:
  PageFolder& m_folder;
};
