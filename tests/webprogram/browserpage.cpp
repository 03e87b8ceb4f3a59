/*
 * Starts headless Chromium on a profile of its own, learns its debugging port from that profile,
 * asks over HTTP for the page's socket address and then steers the page with JSON commands over
 * that WebSocket. open has to succeed first, since evaluate and screenshot both go through call
 * and need the connected socket. A command left unanswered gives an empty object, which the
 * callers turn into an undefined value or a null image.
 */
#include "browserpage.h"

#include "testsupport/waituntil.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>

namespace {
constexpr int DevToolsWaitMs = 30000;  // ms

// The DevTools port Chromium chose; it writes it into the profile folder.
int devToolsPort(const QString& profile) {
  QFile file(profile + "/DevToolsActivePort");
  if (!file.open(QIODevice::ReadOnly)) return 0;
  // The port stands on the first line; an empty or unfinished one gives 0, which open takes as not
  // ready and asks again.
  return file.readLine().trimmed().toInt();
}

QByteArray httpGet(const QUrl& url) {
  QNetworkAccessManager network;
  QNetworkReply* reply = network.get(QNetworkRequest(url));
  waitUntil([reply] { return reply->isFinished(); }, DevToolsWaitMs);
  const QByteArray body = reply->readAll();
  delete reply;
  return body;
}
}  // namespace

bool BrowserPage::open(const QString& url, int width) {
  const QString chromium = QStandardPaths::findExecutable("chromium");
  if (chromium.isEmpty()) return false;
  m_browser.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                             "--disable-background-networking", "--disable-component-update", "--disable-sync",
                             "--remote-debugging-port=0", "--user-data-dir=" + m_profile.path(),
                             "about:blank"});
  int port = 0;
  if (!waitUntil([&] { return (port = devToolsPort(m_profile.path())) > 0; }, DevToolsWaitMs)) return false;

  QString socketUrl;
  waitUntil(
      [&] {
        const QJsonArray targets =
            QJsonDocument::fromJson(httpGet(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port)))).array();
        for (const QJsonValue& target : targets) {
          if (target["type"].toString() == "page") socketUrl = target["webSocketDebuggerUrl"].toString();
        }
        // A failed request or a list without a page leaves this empty, so the list is fetched
        // again until the time is up.
        return !socketUrl.isEmpty();
      },
      DevToolsWaitMs);
  if (socketUrl.isEmpty()) return false;
  m_socket.open(QUrl(socketUrl));
  if (!waitUntil([&] { return m_socket.state() == QAbstractSocket::ConnectedState; }, DevToolsWaitMs)) return false;
  // Widths below 600 are laid out as on a mobile device, so 599 is mobile and 600 is not.
  call("Emulation.setDeviceMetricsOverride",
       {{"width", width}, {"height", 900}, {"deviceScaleFactor", 1}, {"mobile", width < 600}});
  call("Page.navigate", {{"url", url}});
  // The target may still show the blank page it started with.
  return waitUntil(
      [&] {
        // The match is exact, so url must be spelled as the browser reports it, with the slash
        // after a bare host and port.
        return evaluate("location.href").toString() == url && evaluate("document.readyState").toString() == "complete";
      },
      DevToolsWaitMs);
}

BrowserPage::~BrowserPage() {
  m_socket.abort();
  m_browser.kill();
  // Chromium has to be gone before m_profile, destroyed after this body, removes the folder it
  // writes to.
  m_browser.waitForFinished();
}

QJsonValue BrowserPage::evaluate(const QString& expression) {
  const QJsonObject result = call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
  // An expression that threw is told, so that a failing check says why.
  if (result["exceptionDetails"].isObject())
    qWarning("%s", qPrintable(result["result"]["description"].toString()));
  return result["result"]["value"];
}

QImage BrowserPage::screenshot() {
  const QJsonObject result = call("Page.captureScreenshot", {{"format", "png"}, {"captureBeyondViewport", true}});
  return QImage::fromData(QByteArray::fromBase64(result["data"].toString().toLatin1()), "PNG");
}

QJsonObject BrowserPage::call(const QString& method, const QJsonObject& params) {
  const int id = ++m_lastId;
  m_socket.sendTextMessage(
      QString::fromUtf8(QJsonDocument(QJsonObject{{"id", id}, {"method", method}, {"params", params}}).toJson()));
  QJsonObject result;
  bool answered = false;
  // Connecting after sending loses nothing, as replies arrive only once waitUntil runs the event
  // loop.
  const QMetaObject::Connection reading =
      QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [&](const QString& message) {
        const QJsonObject reply = QJsonDocument::fromJson(message.toUtf8()).object();
        // Events carry no id and read as 0, while ids start at 1, so they are passed over.
        if (reply["id"].toInt() != id) return;
        result = reply["result"].toObject();
        answered = true;
      });
  waitUntil([&] { return answered; }, DevToolsWaitMs);
  // The lambda refers to locals of this call, so a late reply must not reach it after the return.
  QObject::disconnect(reading);
  return result;
}
