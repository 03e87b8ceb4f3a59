#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

// Reads printed PDF files back with poppler-utils (pdftotext, pdfinfo).

inline QString runPdfTool(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
    ADD_FAILURE() << tool.toStdString() << " could not run (poppler-utils installed?)";
    return {};
  }
  EXPECT_EQ(process.exitCode(), 0) << tool.toStdString() << ": "
                                   << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of the file, in reading order of its layout.
inline QString pdfText(const QString& path) {
  return runPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path,
                                                  QStringLiteral("-")});
}

// The "Pages:" figure of pdfinfo; -1 when there is none.
inline int pdfPageCount(const QString& path) {
  const QString info = runPdfTool(QStringLiteral("pdfinfo"), {path});
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)\\s*$"),
                         QRegularExpression::MultilineOption)
          .match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}
