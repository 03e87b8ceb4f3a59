// The real program beside the simulated panel, served to a raw HTTP client,
// to headless Chromium and to a real Prometheus on the loopback.
#include "e2e/probeschedule.h"
#include "testsupport/programrun.h"
#include "testsupport/daylines.h"
#include "testsupport/files.h"
#include "testsupport/heldmemory.h"
#include "testsupport/settingsfiles.h"
#include "testsupport/httpexchange.h"
#include "web/webfixture.h"

#include "core/grafdata.h"
#include "graph/cautodata4p.h"
#include "platform/chartpng.h"
#include "web/cappedtcpserver.h"
#include "web/webserver.h"

#include <QDate>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <array>
#include <cstdio>
#include <memory>
#include <gtest/gtest.h>
#include <list>
#include <sys/resource.h>

namespace {

constexpr int Waited = 60000;  // ms; a period is 18 s, the first request 5 s after start

// The page at / as headless Chromium leaves it after running its script,
// in a window `width` pixels wide. The event loop runs meanwhile, so a
// server in this process answers the browser.
QString renderedDom(quint16 port, int width) {
  const QString chromium = QStandardPaths::findExecutable("chromium");
  EXPECT_FALSE(chromium.isEmpty()) << "chromium is installed by scripts/install-deps.sh";
  QTemporaryDir profile;
  QProcess browser;
  browser.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                           "--disable-background-networking", "--disable-component-update", "--disable-sync",
                           "--user-data-dir=" + profile.path(), QStringLiteral("--window-size=%1,900").arg(width),
                           "--virtual-time-budget=5000", "--dump-dom",
                           QStringLiteral("http://127.0.0.1:%1/").arg(port)});
  EXPECT_TRUE(QTest::qWaitFor([&] { return browser.state() == QProcess::NotRunning; }, Waited));
  return QString::fromUtf8(browser.readAllStandardOutput());
}

quint16 freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

class WebProgram : public ::testing::Test {
protected:
  // Starts the panel and the program with ProbeWeb.ini (STime 10), and
  // waits until the program listens.
  void start(const QByteArray& token = {}) {
    port = freePort();
    run.writeFile("Probe.ini", basicSettingsFile(10));
    run.writeFile("ProbeWeb.ini", "\"127.0.0.1\"," + QByteArray::number(port) + ",\"" + token + "\"\r\n");
    ASSERT_TRUE(run.startPanel());
    ASSERT_TRUE(run.startProgram());
    ASSERT_TRUE(run.waitUntil([&] { return HttpExchange(port).isConnected(); }, 10000));
  }
  HttpExchange::Response get(const QByteArray& target, const QByteArray& headers = {}) const {
    return HttpExchange(port).send(HttpExchange::get(target, headers));
  }
  bool waitForLines(int lines) {
    return run.waitUntil([&] { return run.readFile(dayFile()).count("\r\n") >= lines; }, Waited);
  }
  // The value text the panel last sent for V0k, "21.8".
  QByteArray lastSent(int k) {
    QByteArray value;
    const QByteArray prefix = "V0" + QByteArray::number(k) + "=";
    for (const ProgramRun::WireEvent& e : run.wire("TX"))
      if (e.payload.startsWith(prefix)) value = e.payload.mid(4, e.payload.indexOf("\\x0d") - 4);
    return value;
  }
  int sockets() const {
    return int(run.programOpenFiles().filter(QRegularExpression("^socket:")).size());
  }

  ProgramRun run;
  quint16 port = 0;
};

TEST_F(WebProgram, OpensNoSocketWithoutItsFile) {
  run.writeFile("Probe.ini", basicSettingsFile(10));
  ASSERT_TRUE(run.startPanel());
  ASSERT_TRUE(run.startProgram());
  // Running and sampling: the first request has gone out.
  ASSERT_TRUE(run.waitUntil([&] { return !run.wire("RX").isEmpty(); }, Waited));
  EXPECT_EQ(sockets(), 0) << run.programOpenFiles().join(' ').toStdString();
}

// Every endpoint against what the program shows and has written: values
// and labels as the panel sent them, the status, the day file byte for
// byte, the chart as the print view draws it, and the page as a browser
// renders it after a sampling period.
TEST_F(WebProgram, ServesWhatTheProgramShows) {
  start();
  EXPECT_EQ(sockets(), 1);  // listening, no client yet
  ASSERT_TRUE(waitForLines(2));
  const QByteArray file = run.readFile(dayFile());

  const HttpExchange::Response now = get("/api/now");
  ASSERT_EQ(now.status, 200);
  const QJsonObject json = QJsonDocument::fromJson(now.body).object();
  const QJsonArray values = json["values"].toArray();
  ASSERT_EQ(values.size(), 4);
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    const QJsonObject v = values[k - 1].toObject();
    EXPECT_EQ(v["value"].toDouble(), lastSent(k).toDouble());
    EXPECT_EQ(v["readout"].toString().replace(',', '.').toLatin1(), lastSent(k));
    EXPECT_EQ(v["label"].toString(), DefaultLabels[k - 1]);
  }
  EXPECT_EQ(json["status"].toObject()["text"].toString(), "Waiting for comm...");
  EXPECT_EQ(json["status"].toObject()["colour"].toString(), "#c0ffc0");
  EXPECT_TRUE(json["samplingRunning"].toBool());
  EXPECT_EQ(json["periodSeconds"].toInt(), 18);
  EXPECT_EQ(json["linesWritten"].toInt(), file.count("\r\n"));
  EXPECT_EQ(json["writeFailures"].toInt(), 0);
  EXPECT_EQ(json["outputs"].toArray()[4].toObject()["label"].toString(), "LabeLOut5");

  const HttpExchange::Response metrics = get("/metrics");
  ASSERT_EQ(metrics.status, 200);
  for (int k = 1; k <= 4; ++k)
    EXPECT_TRUE(metrics.body.contains("kelvoras_value{probe=\"V0" + QByteArray::number(k) + "\",label=\"" +
                                      DefaultLabels[k - 1].toLatin1() + "\"} " + lastSent(k) + "\n"))
        << metrics.body.constData();
  EXPECT_TRUE(metrics.body.contains("kelvoras_log_lines_written_total " + QByteArray::number(file.count("\r\n"))));

  const QByteArray day = QDate::currentDate().toString("yyMMdd").toLatin1();
  EXPECT_TRUE(get("/days/").body.contains("href=\"/days/" + day + ".txt\""));
  EXPECT_EQ(get("/days/" + day + ".txt").body, file);
  EXPECT_EQ(get("/days/..%2fProbe.ini").status, 404);

  const HttpExchange::Response chart = get("/chart.png?width=640");
  ASSERT_EQ(chart.status, 200);
  QImage served;
  ASSERT_TRUE(served.loadFromData(chart.body, "PNG"));
  ChartPng painter;
  QImage drawn;
  const ChartCaption caption{DayFiles::dateOf(QString::fromLatin1(day)), DefaultLabels};
  ASSERT_TRUE(drawn.loadFromData(painter.png(CAutoData4P::parse(file, 4), 600, caption), "PNG"));
  EXPECT_EQ(served, drawn);

  // A real browser runs the page's script, which fills the readouts from
  // /api/now; the page itself holds none of them.
  // A period may end while the browser works: its readouts are the values
  // sent before it started or those sent since.
  std::array<QByteArray, 4> sentBefore;
  for (int k = 1; k <= 4; ++k) sentBefore[k - 1] = lastSent(k);
  const QString dom = renderedDom(port, 1280);
  ASSERT_FALSE(get("/").body.contains(lastSent(1)));
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    const QRegularExpression readout(QStringLiteral("id=\"lblTemp%1\"[^>]*>([^<]*)<").arg(k));
    const QByteArray shown = readout.match(dom).captured(1).replace(',', '.').toLatin1();
    EXPECT_TRUE(shown == sentBefore[k - 1] || shown == lastSent(k)) << shown.constData() << " in " << dom.toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("id=\"lblNaziv%1\">%2<").arg(k).arg(DefaultLabels[k - 1])));
  }
  EXPECT_TRUE(dom.contains("Waiting for comm...</div>") || dom.contains("Comm...</div>"));
  EXPECT_TRUE(dom.contains(QStringLiteral("/chart.png?day=%1&amp;width=").arg(QString::fromLatin1(day))));
}

// Prometheus, started on the loopback with its own configuration and
// storage, scrapes the program with the token and keeps the values sent.
TEST_F(WebProgram, PrometheusScrapesTheValues) {
  start("promToken7");
  const QString prometheus = QStandardPaths::findExecutable("prometheus");
  ASSERT_FALSE(prometheus.isEmpty()) << "prometheus is installed by scripts/install-deps.sh";
  QTemporaryDir work;
  const quint16 promPort = freePort();
  QFile config(work.filePath("prometheus.yml"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write("global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\n"
               "scrape_configs:\n  - job_name: kelvoras\n    authorization:\n      credentials: promToken7\n"
               "    static_configs:\n      - targets: ['127.0.0.1:" + QByteArray::number(port) + "']\n");
  config.close();
  QProcess server;
  server.setProcessChannelMode(QProcess::MergedChannels);
  server.start(prometheus, {"--config.file=" + config.fileName(), "--storage.tsdb.path=" + work.filePath("data"),
                            QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(promPort), "--log.level=warn"});
  ASSERT_TRUE(server.waitForStarted(10000));
  const auto stopServer = qScopeGuard([&] {
    server.terminate();
    if (!server.waitForFinished(10000)) server.kill();
  });

  ASSERT_TRUE(waitForLines(1));
  // Polls the query API until its latest samples are the values sent last.
  auto query = [&](const QByteArray& expression) {
    QUrlQuery q;
    q.addQueryItem("query", QString::fromLatin1(expression));
    const HttpExchange::Response answer =
        HttpExchange(promPort).send(HttpExchange::get("/api/v1/query?" + q.toString(QUrl::FullyEncoded).toLatin1()));
    return QJsonDocument::fromJson(answer.body).object()["data"].toObject()["result"].toArray();
  };
  auto valuesMatch = [&] {
    const QJsonArray result = query("kelvoras_value");
    if (result.size() != 4) return false;
    for (const QJsonValue& series : result) {
      const QJsonObject metric = series.toObject()["metric"].toObject();
      const int k = metric["probe"].toString().right(1).toInt();
      if (metric["label"].toString() != DefaultLabels[k - 1]) return false;
      if (series.toObject()["value"].toArray()[1].toString().toLatin1() != lastSent(k)) return false;
    }
    return true;
  };
  EXPECT_TRUE(run.waitUntil(valuesMatch, Waited)) << server.readAll().constData();
  const QJsonArray up = query("up");
  ASSERT_EQ(up.size(), 1);
  EXPECT_EQ(up[0].toObject()["value"].toArray()[1].toString(), "1");
}

// Wrong tokens, oversized and malformed requests and a thousand idle
// connections: refused, while the program keeps sampling and logging with
// bounded open files, and serves again once they are gone.
TEST_F(WebProgram, HostileClientsDoNotStopSamplingOrLogging) {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4096));
  setrlimit(RLIMIT_NOFILE, &files);
  start("s3cret");
  const QByteArray bearer = "Authorization: Bearer s3cret\r\n";

  struct Case {
    const char* name;
    QByteArray request;
    int status;
  };
  for (const Case& c :
       {Case{"no token", HttpExchange::get("/api/now"), 401},
        Case{"wrong token", HttpExchange::get("/api/now", "Authorization: Bearer s3cre\r\n"), 401},
        Case{"wrong query token", HttpExchange::get("/?token=S3CRET"), 401},
        Case{"token in query", HttpExchange::get("/?token=s3cret"), 200},
        Case{"1 MB header", HttpExchange::get("/api/now", bearer + "X-Big: " + QByteArray(1 << 20, 'x') + "\r\n"), 431},
        Case{"body on GET", HttpExchange::get("/api/now", bearer + "Content-Length: 4\r\n") + "body", 413},
        Case{"DELETE", "DELETE /days/ HTTP/1.1\r\nHost: x\r\n" + bearer + "\r\n", 405},
        Case{"unknown method", "FROB /metrics HTTP/1.1\r\nHost: x\r\n" + bearer + "\r\n", 405}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HttpExchange(port).send(c.request).status, c.status);
  }

  // Qt's threads each hold an event notifier of their own, and its thread
  // pool starts and ends threads as it pleases: what a client could leave
  // behind are sockets and files.
  const auto heldFiles = [&] {
    const QStringList files = run.programOpenFiles();
    return int(std::count_if(files.begin(), files.end(),
                             [](const QString& file) { return file != QLatin1String("anon_inode:[eventfd]"); }));
  };
  const int filesBefore = heldFiles();
  std::list<HttpExchange> idle;
  for (int i = 0; i < 1000; ++i) idle.emplace_back(port);
  const int linesBefore = int(run.readFile(dayFile()).count("\r\n"));
  ASSERT_TRUE(waitForLines(linesBefore + 1));  // a whole period passes meanwhile
  EXPECT_TRUE(run.programRunning());
  EXPECT_LE(heldFiles(), filesBefore + CappedTcpServer::MaxConnections);
  const qsizetype stillOpen =
      std::count_if(idle.begin(), idle.end(), [](const HttpExchange& c) { return !c.isClosed(); });
  EXPECT_LE(stillOpen, CappedTcpServer::MaxConnections);

  idle.clear();
  EXPECT_TRUE(run.waitUntil([&] { return get("/metrics", bearer).status == 200; }, 10000));
  EXPECT_TRUE(run.waitUntil([&] { return heldFiles() <= filesBefore; }, 10000));
  const HttpExchange::Response now = get("/api/now", bearer);
  EXPECT_EQ(QJsonDocument::fromJson(now.body).object()["linesWritten"].toInt(),
            run.readFile(dayFile()).count("\r\n"));
}

// Readers of a saved day of a million lines and of a list of ten years of
// days, as many as wrk can send on one core: the requests to the panel keep
// their schedule. Tolerated here: a second off a 2 s step (the old way of
// serving stalled the period for up to 6 s), three steps in a sanitizer
// build, whose program needs several times the processor time and shares
// two cores with wrk and other tests; how far they were is printed, and
// measured against its goal by bench/web_load.sh.
TEST_F(WebProgram, DayFileReadersDoNotDelayThePanelRequests) {
  const QString wrk = QStandardPaths::findExecutable("wrk");
  ASSERT_FALSE(wrk.isEmpty()) << "wrk is installed by scripts/install-deps.sh";
  ASSERT_TRUE(QDir(run.path(".")).mkdir("ProbeLog"));
  run.writeFile("ProbeLog/200101.txt", logLines(1000000));
  for (int day = 0; day < 3650; ++day)
    run.writeFile("ProbeLog/" + QDate(2010, 1, 1).addDays(day).toString("yyMMdd") + ".txt", logLine(day));
  start();
  ASSERT_TRUE(run.waitUntil([&] { return !run.wire("RX").isEmpty(); }, Waited));
  const qsizetype requestsBefore = run.wire("RX").size();

  const auto load = [&](int connections, const QString& target) {
    auto process = std::make_unique<QProcess>();
    process->start(wrk, {"-t1", QStringLiteral("-c%1").arg(connections), "-d36s", "--timeout", "10s",
                         QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(target)});
    return process;
  };
  const auto dayReaders = load(30, "/days/200101.txt");
  const auto listReaders = load(10, "/days/");
  // Waited for with the event loop running: the simulator's reports come
  // through it.
  ASSERT_TRUE(run.waitUntil([&] {
    return dayReaders->state() == QProcess::NotRunning && listReaders->state() == QProcess::NotRunning;
  }, Waited));

  const QList<ProgramRun::WireEvent> rx = run.wire("RX");
  ASSERT_GE(rx.size(), requestsBefore + 6) << "requests sent while the readers read";
  qint64 worstMs = 0;
  for (qsizetype i = requestsBefore; i < rx.size(); ++i) {
    const bool firstOfPeriod = rx[i].payload.startsWith("V01");
    if (firstOfPeriod) continue;  // its gap holds the period's pause
    worstMs = std::max(worstMs, std::abs(rx[i - 1].at.msecsTo(rx[i].at) - 2000));
  }
  const auto requestsPerSecond = [](QProcess& p) {
    const QRegularExpression rate("Requests/sec:\\s*([0-9.]+)");
    return rate.match(QString::fromLatin1(p.readAllStandardOutput())).captured(1).toStdString();
  };
  std::printf("30 readers of a 1 000 000-line day: %s requests/s; 10 readers of 3 651 days: %s requests/s; "
              "requests to the panel off their 2 s step by at most %lld ms\n",
              requestsPerSecond(*dayReaders).c_str(), requestsPerSecond(*listReaders).c_str(), worstMs);
#ifdef KELVORAS_ASAN
  EXPECT_LT(worstMs, 6000);
#else
  EXPECT_LT(worstMs, 1000);
#endif
  EXPECT_TRUE(run.programRunning());
}

// As many clients as may connect, each asking twice at once for a saved day
// of 2 MiB and never reading, held through a whole period: the program's
// memory stays within 150 MB of what it held before, and the period keeps
// its length (before, each client held two copies of each answer: 62 to
// 469 MB, the event loop stalled 0.58 s).
TEST_F(WebProgram, ClientsThatNeverReadKeepTheProgramsMemoryAndPeriod) {
  ASSERT_TRUE(QDir(run.path(".")).mkdir("ProbeLog"));
  QByteArray day;
  for (int line = 0; day.size() < 2 * 1024 * 1024 - 4096; ++line) day += logLine(line);
  run.writeFile("ProbeLog/200101.txt", day);
  start();
  ASSERT_EQ(get("/days/200101.txt").body.size(), day.size());  // read once and kept
  ASSERT_TRUE(waitForLines(1));
  const qint64 beforeKb = statusFigureKb(QString::number(run.programPid()), "VmRSS");
  const qsizetype requestsBefore = run.wire("RX").size();
  std::list<QTcpSocket> greedy;
  for (int i = 0; i < CappedTcpServer::MaxConnections - 1; ++i) {
    QTcpSocket& client = greedy.emplace_back();
    client.setReadBufferSize(1);  // takes nothing off the line
    client.connectToHost(QHostAddress::LocalHost, port);
    QObject::connect(&client, &QTcpSocket::connected, &client, [&client] {
      client.write(HttpExchange::get("/days/200101.txt") + HttpExchange::get("/days/200101.txt"));
    });
  }
  qint64 mostKb = beforeKb;
  const int linesBefore = int(run.readFile(dayFile()).count("\r\n"));
  ASSERT_TRUE(run.waitUntil([&] {
    mostKb = std::max(mostKb, statusFigureKb(QString::number(run.programPid()), "VmRSS"));
    return run.readFile(dayFile()).count("\r\n") >= linesBefore + 2;
  }, Waited));
  const QList<ProgramRun::WireEvent> rx = run.wire("RX");
  qint64 worstMs = 0;
  int periodStarts = 0;
  const ProgramRun::WireEvent* lastStart = nullptr;
  for (qsizetype i = requestsBefore; i < rx.size(); ++i) {
    if (!rx[i].payload.startsWith("V01")) continue;
    if (lastStart) worstMs = std::max(worstMs, std::abs(lastStart->at.msecsTo(rx[i].at) - 18000));
    lastStart = &rx[i];
    ++periodStarts;
  }
  ASSERT_GE(periodStarts, 2) << "periods begun while the clients held their answers";
  std::printf("99 clients never reading, each asking twice for a day of 2 MiB: the program held %lld MB, at most "
              "%lld MB meanwhile; periods off their 18 s by at most %lld ms\n",
              static_cast<long long>(beforeKb / 1024), static_cast<long long>(mostKb / 1024),
              static_cast<long long>(worstMs));
  EXPECT_LT(mostKb - beforeKb, 150 * 1024);
  EXPECT_LT(worstMs, 2000);
  EXPECT_TRUE(run.programRunning());
}

// A folder of ten years of day files, its list of days asked for by 98
// connections as fast as wrk can for 40 s: the sampling period keeps its
// length. Tolerated here: 2 s off the period (the list made afresh for
// each request stretched periods by up to 1.8 s and lost ticks); how far
// they were is printed, and measured against its goal (0.25 s) by
// bench/web_load.sh.
TEST_F(WebProgram, AListOfTenYearsOfDaysUnderLoadKeepsThePeriod) {
  const QString wrk = QStandardPaths::findExecutable("wrk");
  ASSERT_FALSE(wrk.isEmpty()) << "wrk is installed by scripts/install-deps.sh";
  ASSERT_TRUE(QDir(run.path(".")).mkdir("ProbeLog"));
  for (int day = 0; day < 3650; ++day)
    run.writeFile("ProbeLog/" + QDate(2010, 1, 1).addDays(day).toString("yyMMdd") + ".txt", logLine(day));
  start();
  ASSERT_TRUE(run.waitUntil([&] { return !run.wire("RX").isEmpty(); }, Waited));
  const qsizetype requestsBefore = run.wire("RX").size();
  QProcess readers;
  readers.start(wrk, {"-t1", "-c98", "-d40s", "--timeout", "10s", QStringLiteral("http://127.0.0.1:%1/days/").arg(port)});
  ASSERT_TRUE(run.waitUntil([&] { return readers.state() == QProcess::NotRunning; }, Waited));

  const QList<ProgramRun::WireEvent> rx = run.wire("RX");
  QList<QDateTime> periodStarts;
  for (qsizetype i = requestsBefore; i < rx.size(); ++i)
    if (rx[i].payload.startsWith("V01")) periodStarts.append(rx[i].at);
  ASSERT_GE(periodStarts.size(), 2) << "periods begun while the readers read";
  constexpr qint64 PeriodMs = 18000;  // STime 10
  qint64 worstMs = 0;
  for (qsizetype i = 1; i < periodStarts.size(); ++i)
    worstMs = std::max(worstMs, std::abs(periodStarts[i - 1].msecsTo(periodStarts[i]) - PeriodMs));
  const QRegularExpression rate("Requests/sec:\\s*([0-9.]+)");
  std::printf("98 readers of the list of 3 650 days: %s requests/s; periods off their 18 s by at most %lld ms\n",
              rate.match(QString::fromLatin1(readers.readAllStandardOutput())).captured(1).toStdString().c_str(),
              worstMs);
  EXPECT_LT(worstMs, 2000);
  EXPECT_TRUE(run.programRunning());
}

}  // namespace
