// A site of two panels watched by a real Prometheus and Alertmanager with
// the files of deploy/, every minute of the rules made a second and the
// intervals made short: a panel unplugged is told to the site's webhook as
// its link down and its log silent, for that panel alone, and as resolved
// once plugged back.
#include "deployfolder.h"
#include "serverprocess.h"
#include "webhookreceiver.h"

#include "httpexchange.h"
#include "programrun.h"
#include "testsupport/files.h"
#include "testsupport/settingsfiles.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <array>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

constexpr int Waited = 90000;  // ms; each step takes some 10 to 30 s

quint16 freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// The shipped file with each text replaced, each found exactly once: a file
// that changed under the test fails it instead of going untested.
QByteArray rewritten(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& replacements) {
  QByteArray text = readFile(path);
  for (const auto& [from, to] : replacements) {
    EXPECT_EQ(text.count(from), 1) << from.constData() << " in " << path.toStdString();
    text.replace(from, to);
  }
  return text;
}

// "for: 5m" and "[15m]" become "for: 5s" and "[15s]".
QByteArray minutesAsSeconds(const QString& path) {
  QString text = QString::fromUtf8(readFile(path));
  const QRegularExpression minutes(QStringLiteral("(for: |\\[)(\\d+)m\\b"));
  EXPECT_TRUE(text.contains(minutes)) << path.toStdString();
  return text.replace(minutes, QStringLiteral("\\1\\2s")).toUtf8();
}

QByteArray port(quint16 number) {
  return "'127.0.0.1:" + QByteArray::number(number) + "'";
}

// The alerts of that name in one notification, with the status each has.
QList<QJsonObject> alertsNamed(const QJsonObject& notification, const QString& name) {
  QList<QJsonObject> alerts;
  for (const QJsonValue& alert : notification["alerts"].toArray())
    if (alert.toObject()["labels"].toObject()["alertname"].toString() == name) alerts.append(alert.toObject());
  return alerts;
}

TEST(Site, AnUnpluggedPanelIsToldForItAloneAndAsResolvedWhenPluggedBack) {
  const QString prometheus = QStandardPaths::findExecutable("prometheus");
  const QString alertmanager = QStandardPaths::findExecutable("prometheus-alertmanager");
  ASSERT_FALSE(prometheus.isEmpty()) << "scripts/install-deps.sh --test installs prometheus";
  ASSERT_FALSE(alertmanager.isEmpty()) << "scripts/install-deps.sh --test installs prometheus-alertmanager";
  QTemporaryDir work;
  WebhookReceiver receiver;

  // Two programs sampling every 9 s, each beside its panel, with the token.
  const std::array<QString, 2> panelNames{"boiler-room", "greenhouse"};
  std::array<ProgramRun, 2> panels;
  std::array<quint16, 2> webPorts{};
  for (int i = 0; i < 2; ++i) {
    webPorts[i] = freePort();
    panels[i].writeFile("Probe.ini", basicSettingsFile(1));
    panels[i].writeFile("ProbeWeb.ini", "\"127.0.0.1\"," + QByteArray::number(webPorts[i]) + ",\"siteToken7\"\r\n");
    ASSERT_TRUE(panels[i].startPanel());
    ASSERT_TRUE(panels[i].startProgram());
  }
  // Prometheus starts once both links are up: a link is down before its
  // first answer.
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(ProgramRun::waitUntil([&] {
      return HttpExchange(webPorts[i])
          .send(HttpExchange::get("/metrics", "Authorization: Bearer siteToken7\r\n"))
          .body.contains("kelvoras_link_up 1\n");
    }, Waited)) << i;

  const quint16 alertmanagerPort = freePort();
  ASSERT_TRUE(writeFile(work.filePath("alertmanager.yml"),
                        rewritten(Deploy + "/alertmanager/alertmanager.yml",
                                  {{"group_wait: 30s", "group_wait: 1s"},
                                   {"group_interval: 5m", "group_interval: 1s"},
                                   {"http://127.0.0.1:9095/", "http://127.0.0.1:" + QByteArray::number(receiver.port()) + "/"}})));
  ServerProcess alerts(alertmanager, {"--config.file=" + work.filePath("alertmanager.yml"),
                                      "--storage.path=" + work.filePath("alertmanager-data"),
                                      QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(alertmanagerPort),
                                      "--cluster.listen-address=", "--log.level=warn"});

  ASSERT_TRUE(writeFile(work.filePath("kelvoras-rules.yml"), minutesAsSeconds(Deploy + "/prometheus/kelvoras-rules.yml")));
  ASSERT_TRUE(writeFile(work.filePath("kelvoras-limits.yml"), readFile(Deploy + "/prometheus/kelvoras-limits.yml")));
  ASSERT_TRUE(writeFile(work.filePath("kelvoras.token"), "siteToken7\n"));
  ASSERT_TRUE(writeFile(work.filePath("prometheus.yml"),
                        rewritten(Deploy + "/prometheus/prometheus.yml",
                                  {{"scrape_interval: 15s", "scrape_interval: 1s"},
                                   {"evaluation_interval: 15s", "evaluation_interval: 1s"},
                                   {"'127.0.0.1:9093'", port(alertmanagerPort)},
                                   {"'192.168.10.21:8080'", port(webPorts[0])},
                                   {"'192.168.10.22:8080'", port(webPorts[1])}})));
  ASSERT_FALSE(::testing::Test::HasFailure());
  const quint16 prometheusPort = freePort();
  ServerProcess scraper(prometheus, {"--config.file=" + work.filePath("prometheus.yml"),
                                     "--storage.tsdb.path=" + work.filePath("prometheus-data"),
                                     QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(prometheusPort),
                                     "--rules.alert.resend-delay=1s", "--log.level=warn"});
  auto query = [&](const QString& expression) {
    QUrlQuery q;
    q.addQueryItem("query", expression);
    const HttpExchange::Response answer = HttpExchange(prometheusPort)
        .send(HttpExchange::get("/api/v1/query?" + q.toString(QUrl::FullyEncoded).toLatin1()));
    return QJsonDocument::fromJson(answer.body).object()["data"].toObject()["result"].toArray();
  };
  // Both targets scraped with the token, each under its panel's name.
  ASSERT_TRUE(ProgramRun::waitUntil([&] { return query("kelvoras_link_up{job=\"kelvoras\"} == 1").size() == 2; }, Waited))
      << scraper.output().constData();
  EXPECT_TRUE(alerts.running()) << alerts.output().constData();
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(query(QStringLiteral("up{panel=\"%1\",instance=\"127.0.0.1:%2\"}").arg(panelNames[i]).arg(webPorts[i])).size(), 1);

  // The first notification that told the alert with that status, as sent.
  auto told = [&](const QString& name, const QString& status) -> QByteArray {
    for (int n = 0; n < receiver.notifications().size(); ++n)
      for (const QJsonObject& alert : alertsNamed(receiver.notifications()[n], name))
        if (alert["status"].toString() == status) return receiver.bodies()[n];
    return {};
  };
  QElapsedTimer step;
  step.start();
  panels[0].signalPanel(SIGUSR1);
  ASSERT_TRUE(ProgramRun::waitUntil([&] { return !told("KelvorasLinkDown", "firing").isEmpty(); }, Waited))
      << scraper.output().constData() << alerts.output().constData();
  std::printf("unplugged: link down received after %.1f s\n%s\n", double(step.elapsed()) / 1000,
              told("KelvorasLinkDown", "firing").constData());
  // The program writes no line while its panel is away: three periods on,
  // that is told as well.
  ASSERT_TRUE(ProgramRun::waitUntil([&] { return !told("KelvorasLogSilent", "firing").isEmpty(); }, Waited));
  std::printf("unplugged: no log line received after %.1f s\n", double(step.elapsed()) / 1000);

  step.restart();
  panels[0].signalPanel(SIGUSR2);
  ASSERT_TRUE(ProgramRun::waitUntil([&] {
    return !told("KelvorasLinkDown", "resolved").isEmpty() && !told("KelvorasLogSilent", "resolved").isEmpty();
  }, Waited));
  std::printf("plugged back: both resolved after %.1f s\n%s\n", double(step.elapsed()) / 1000,
              told("KelvorasLinkDown", "resolved").constData());

  // Every alert told, firing or resolved, was boiler-room's.
  QStringList names;
  for (const QJsonObject& notification : receiver.notifications())
    for (const QJsonValue& alert : notification["alerts"].toArray()) {
      const QJsonObject labels = alert.toObject()["labels"].toObject();
      names.append(labels["alertname"].toString());
      EXPECT_EQ(labels["panel"].toString(), panelNames[0]) << QJsonDocument(notification).toJson().constData();
    }
  EXPECT_GE(names.count("KelvorasLinkDown"), 2) << names.join(' ').toStdString();
  EXPECT_GE(names.count("KelvorasLogSilent"), 2) << names.join(' ').toStdString();
  EXPECT_EQ(QJsonDocument::fromJson(told("KelvorasLinkDown", "firing"))["alerts"][0]["annotations"]["summary"].toString(),
            "Panel boiler-room: link down");
}

}  // namespace
