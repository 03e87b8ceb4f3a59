// The site's alerting with a real Prometheus and Alertmanager and the files
// of deploy/, every minute of the rules made a second (the value alerts'
// wait made half a minute) and the intervals made short: a panel unplugged
// is told to the site's webhook as its link down alone, for that panel
// alone, and as resolved once plugged back; its values, no longer known,
// end in Prometheus before any value alert fires on them. Alertmanager, sent
// alerts directly, holds back a panel's value and log-silent alerts while
// its link or its program is down.
#include "deployfolder.h"
#include "serverprocess.h"
#include "toolrun.h"
#include "webhookreceiver.h"

#include "testsupport/httpexchange.h"
#include "testsupport/programrun.h"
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
#include <memory>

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

// Alertmanager on the loopback with the shipped configuration, its waits
// made a second and its webhook the receiver's.
std::unique_ptr<ServerProcess> startAlertmanager(const QTemporaryDir& work, const WebhookReceiver& receiver,
                                                 quint16 listenPort) {
  EXPECT_TRUE(writeFile(work.filePath("alertmanager.yml"),
                        rewritten(Deploy + "/alertmanager/alertmanager.yml",
                                  {{"group_wait: 30s", "group_wait: 1s"},
                                   {"group_interval: 5m", "group_interval: 1s"},
                                   {"http://127.0.0.1:9095/", "http://127.0.0.1:" + QByteArray::number(receiver.port()) + "/"}})));
  const QString alertmanager = QStandardPaths::findExecutable("prometheus-alertmanager");
  EXPECT_FALSE(alertmanager.isEmpty()) << "scripts/install-deps.sh --test installs prometheus-alertmanager";
  return std::make_unique<ServerProcess>(
      alertmanager, QStringList{"--config.file=" + work.filePath("alertmanager.yml"),
                                "--storage.path=" + work.filePath("alertmanager-data"),
                                QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(listenPort),
                                "--cluster.listen-address=", "--log.level=warn"});
}

// The alerts of that name in one notification, with the status each has.
QList<QJsonObject> alertsNamed(const QJsonObject& notification, const QString& name) {
  QList<QJsonObject> alerts;
  for (const QJsonValue& alert : notification["alerts"].toArray())
    if (alert.toObject()["labels"].toObject()["alertname"].toString() == name) alerts.append(alert.toObject());
  return alerts;
}

// Every alert of every notification received, as "alertname panel status".
QStringList everyAlertTold(const WebhookReceiver& receiver) {
  QStringList told;
  for (const QJsonObject& notification : receiver.notifications())
    for (const QJsonValue& alert : notification["alerts"].toArray()) {
      const QJsonObject labels = alert.toObject()["labels"].toObject();
      told.append(labels["alertname"].toString() + ' ' + labels["panel"].toString() + ' ' +
                  alert.toObject()["status"].toString());
    }
  return told;
}

TEST(Site, AnUnpluggedPanelIsToldAsItsLinkDownAloneAndAsResolvedWhenPluggedBack) {
  const QString prometheus = QStandardPaths::findExecutable("prometheus");
  ASSERT_FALSE(prometheus.isEmpty()) << "scripts/install-deps.sh --test installs prometheus";
  QTemporaryDir work;
  WebhookReceiver receiver;

  // Two programs sampling every 9 s, each beside its panel, with the token.
  // A value is current for two periods, 18 s.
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
  const std::unique_ptr<ServerProcess> alerts = startAlertmanager(work, receiver, alertmanagerPort);

  // The value alerts wait 30 s, longer than a value stays current: the
  // simulated boiler-room's V01 (about 20) is below its low limit (40), so
  // its alert is pending from the first scrape and would fire during the
  // unplug on a value the program still exported, read before it.
  QByteArray rules = minutesAsSeconds(Deploy + "/prometheus/kelvoras-rules.yml");
  const QByteArray valueWait = "for: 2s\n        labels:\n          severity: warning";
  EXPECT_EQ(rules.count(valueWait), 2);
  rules.replace(valueWait, "for: 30s\n        labels:\n          severity: warning");
  ASSERT_TRUE(writeFile(work.filePath("kelvoras-rules.yml"), rules));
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
  EXPECT_TRUE(alerts->running()) << alerts->output().constData();
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(query(QStringLiteral("up{panel=\"%1\",instance=\"127.0.0.1:%2\"}").arg(panelNames[i]).arg(webPorts[i])).size(), 1);
  const QString boilerValueAlerts =
      QStringLiteral("ALERTS{panel=\"boiler-room\",alertname=~\"KelvorasValue.*|KelvorasLogSilent\"}");
  ASSERT_TRUE(ProgramRun::waitUntil([&] {
    return query("ALERTS{panel=\"boiler-room\",alertname=\"KelvorasValueLow\",alertstate=\"pending\"}").size() == 1;
  }, Waited));
  QElapsedTimer sincePending;
  sincePending.start();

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
  ASSERT_TRUE(ProgramRun::waitUntil([&] { return query("kelvoras_value{panel=\"boiler-room\"}").isEmpty(); }, Waited));
  std::printf("unplugged: boiler-room's values gone after %.1f s\n", double(step.elapsed()) / 1000);
  EXPECT_EQ(query("kelvoras_value{panel=\"greenhouse\"}").size(), 4);
  ASSERT_TRUE(ProgramRun::waitUntil([&] { return !told("KelvorasLinkDown", "firing").isEmpty(); }, Waited))
      << scraper.output().constData() << alerts->output().constData();
  std::printf("unplugged: link down received after %.1f s\n%s\n", double(step.elapsed()) / 1000,
              told("KelvorasLinkDown", "firing").constData());
  // Past the time the value alert would have fired and been sent (30 s
  // pending, a second to evaluate, a second to send): nothing but the link.
  ASSERT_TRUE(ProgramRun::waitUntil([&] { return sincePending.elapsed() > 33000; }, Waited));
  EXPECT_TRUE(query(boilerValueAlerts).isEmpty()) << QJsonDocument(query(boilerValueAlerts)).toJson().constData();
  EXPECT_EQ(everyAlertTold(receiver).join(", ").toStdString(), "KelvorasLinkDown boiler-room firing");

  step.restart();
  panels[0].signalPanel(SIGUSR2);
  ASSERT_TRUE(ProgramRun::waitUntil([&] { return !told("KelvorasLinkDown", "resolved").isEmpty(); }, Waited));
  std::printf("plugged back: link down resolved after %.1f s\n%s\n", double(step.elapsed()) / 1000,
              told("KelvorasLinkDown", "resolved").constData());
  // Each value current again once its probe has answered.
  EXPECT_TRUE(ProgramRun::waitUntil([&] { return query("kelvoras_value{panel=\"boiler-room\"}").size() == 4; }, Waited));
  EXPECT_EQ(everyAlertTold(receiver).join(", ").toStdString(),
            "KelvorasLinkDown boiler-room firing, KelvorasLinkDown boiler-room resolved");
  EXPECT_EQ(QJsonDocument::fromJson(told("KelvorasLinkDown", "firing"))["alerts"][0]["annotations"]["summary"].toString(),
            "Panel boiler-room: link down");
}

// Alerts sent to Alertmanager as Prometheus would: boiler-room's link is
// down, greenhouse's program is not reached, cellar is up. Of the value
// and log-silent alerts of all three, only cellar's are sent; a failed log
// write is a fault of its own and is sent for boiler-room too.
TEST(Site, AlertmanagerHoldsBackAPanelsValueAndLogAlertsWhileItIsDown) {
  const QString amtool = QStandardPaths::findExecutable("amtool");
  ASSERT_FALSE(amtool.isEmpty()) << "amtool comes with prometheus-alertmanager (scripts/install-deps.sh --test)";
  QTemporaryDir work;
  WebhookReceiver receiver;
  const quint16 alertmanagerPort = freePort();
  const std::unique_ptr<ServerProcess> alertmanager = startAlertmanager(work, receiver, alertmanagerPort);
  const QString url = QStringLiteral("--alertmanager.url=http://127.0.0.1:%1").arg(alertmanagerPort);
  const std::array<QString, 3> instances{"a:8080", "b:8080", "c:8080"};
  const std::array<QString, 3> panels{"boiler-room", "greenhouse", "cellar"};
  auto add = [&](const QString& name, int panel) {
    return ToolRun::of(amtool, {url, "alert", "add", "alertname=" + name, "job=kelvoras",
                                "instance=" + instances[panel], "panel=" + panels[panel]});
  };

  // The causes first, as they would be: Prometheus sends an alert once it
  // fires, and a panel's value alerts keep coming while its link is down.
  ASSERT_TRUE(ProgramRun::waitUntil([&] { return add("KelvorasLinkDown", 0).exitCode == 0; }, Waited))
      << alertmanager->output().constData();
  ASSERT_EQ(add("KelvorasTargetDown", 1).exitCode, 0);
  ASSERT_TRUE(ProgramRun::waitUntil([&] { return everyAlertTold(receiver).size() == 2; }, Waited));

  struct Case {
    const char* alert;
    int panel;
    bool sent;
  };
  const Case cases[] = {
      {"KelvorasValueHigh", 0, false}, {"KelvorasValueLow", 0, false}, {"KelvorasLogSilent", 0, false},
      {"KelvorasLogWriteFailed", 0, true},
      {"KelvorasValueHigh", 1, false}, {"KelvorasValueLow", 1, false}, {"KelvorasLogSilent", 1, false},
      {"KelvorasValueHigh", 2, true},  {"KelvorasValueLow", 2, true},  {"KelvorasLogSilent", 2, true},
  };
  QStringList expected{"KelvorasLinkDown boiler-room firing", "KelvorasTargetDown greenhouse firing"};
  for (const Case& c : cases) {
    ASSERT_EQ(add(c.alert, c.panel).exitCode, 0) << c.alert;
    if (c.sent) expected.append(QStringLiteral("%1 %2 firing").arg(c.alert, panels[c.panel]));
  }
  // Each alert and panel is a group of its own, each sent a second after
  // its first alert: the last sent ones came together with any held back.
  ASSERT_TRUE(ProgramRun::waitUntil([&] { return everyAlertTold(receiver).size() >= expected.size(); }, Waited));
  QElapsedTimer more;
  more.start();
  ProgramRun::waitUntil([&] { return more.elapsed() > 3000; }, Waited);
  QStringList told = everyAlertTold(receiver);
  told.sort();
  expected.sort();
  EXPECT_EQ(told.join(", ").toStdString(), expected.join(", ").toStdString());
}

}  // namespace
