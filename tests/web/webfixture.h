#pragma once

#include "web/accesstoken.h"
#include "web/chartimages.h"
#include "web/chartpainter.h"
#include "web/dayfiles.h"
#include "web/webrouter.h"
#include "setfacts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

// Draws nothing: tells which rows and width it was asked for.
class FakeChartPainter : public ChartPainter {
public:
  QByteArray png(const GrafData& data, int width, const ChartCaption& caption) override {
    ++calls;
    return "rows=" + QByteArray::number(data.rowCount()) + " width=" + QByteArray::number(width) + " " +
           caption.date.toLatin1() + " " + caption.labels[0].toLatin1();
  }
  int calls = 0;
};

// A router over a log folder in a temporary folder, with facts the test sets;
// its charts drawn by the fake painter unless another is given.
class RouterFixture {
public:
  explicit RouterFixture(const QString& token = {}, ChartPainter* chartPainter = nullptr)
      : logFolder(dir.filePath("ProbeLog")),
        accessToken(token),
        days(logFolder),
        charts(days, chartPainter ? *chartPainter : painter, [this] { return clockMs; }),
        router(accessToken, source, days, charts) {
    QDir().mkdir(logFolder);
    facts.today = QStringLiteral("240305");
  }

  void writeLog(const QString& name, const QByteArray& bytes) const {
    QFile file(QDir(logFolder).filePath(name));
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  }

  WebResponse get(const QByteArray& path, const QByteArray& query = {},
                  const QList<QPair<QByteArray, QByteArray>>& headers = {}) const {
    return router.route(WebRequest{"GET", path, query, headers, 0});
  }

  QTemporaryDir dir;
  QString logFolder;
  SetFacts source;
  WebFacts& facts = source.current;
  qint64 clockMs = 1000000;
  AccessToken accessToken;
  DayFiles days;
  FakeChartPainter painter;
  ChartImages charts;
  WebRouter router;
};
