/*
 * Compares a file's size between looks, each look becoming the base for the next.
 */
#include "web/logwritewatch.h"

#include <QFileInfo>

void LogWriteWatch::baseline(const QString& path) {
  m_path = path;
  m_size = QFileInfo(path).size();
}

bool LogWriteWatch::grew(const QString& path) {
  const qint64 before = path == m_path ? m_size : 0;
  baseline(path);
  return m_size > before;
}
