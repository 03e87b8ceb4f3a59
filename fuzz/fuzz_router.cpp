// Arbitrary request paths and queries through the web view's router.
// The input is the path, a line feed, and the query. Beside the log folder
// lies a secret file, and the folder holds a link to it under a day file's
// name. Properties: no answer ever holds the secret; a 200 for a day file
// holds exactly that day file; every answer is one of the statuses the
// router gives.
#include "web/accesstoken.h"
#include "web/chartimages.h"
#include "web/chartpainter.h"
#include "web/dayfiles.h"
#include "web/webrouter.h"
#include "web/setfacts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

const QByteArray Secret = "SECRET-OUTSIDE-THE-LOG";
const QByteArray Day = "\"h\",1,2,3,4\r\n\"08:00\",1,2,3,4\r\n";

class NoChart : public ChartPainter {
public:
  QByteArray png(const GrafData& data, int width, const ChartCaption&) override {
    return "chart " + QByteArray::number(data.rowCount()) + " " + QByteArray::number(width);
  }
};

void write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
}

struct Site {
  Site()
      : log(dir.filePath("ProbeLog")),
        days(log),
        charts(days, painter, [] { return qint64(0); }),
        router(token, facts, days, charts) {
    facts.current.today = QStringLiteral("240305");
    QDir().mkdir(log);
    write(dir.filePath("Probe.ini"), Secret);
    write(dir.filePath("secret.txt"), Secret);
    write(QDir(log).filePath("240305.txt"), Day);
    if (!QFile::link(dir.filePath("secret.txt"), QDir(log).filePath("111111.txt"))) std::abort();
  }
  QTemporaryDir dir;
  QString log;
  AccessToken token{QString()};
  SetFacts facts;
  DayFiles days;
  NoChart painter;
  ChartImages charts;
  WebRouter router;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Site site;
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  const qsizetype split = input.indexOf('\n');
  const QByteArray path = split < 0 ? input : input.left(split);
  const QByteArray query = split < 0 ? QByteArray() : input.mid(split + 1);

  const WebResponse answer = site.router.route(WebRequest{"GET", path, query, {}, 0});
  if (answer.body.contains(Secret)) std::abort();
  for (const auto& [name, value] : answer.headers)
    if (value.contains(Secret)) std::abort();
  if (answer.status != 200 && answer.status != 400 && answer.status != 404 && answer.status != 503) std::abort();
  if (answer.status == 200 && path.startsWith("/days/") && path.size() > 6 && answer.body != Day) std::abort();
  return 0;
}
