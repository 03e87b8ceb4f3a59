#pragma once

#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QWebSocket>

// A page in headless Chromium, asked through its DevTools socket, so a test
// reads what the browser computed (styles, sizes, which image it loaded)
// rather than only the markup. The event loop runs while it waits, so a
// server in the test's own process answers the browser.
class BrowserPage {
public:
  // Opens url in a viewport `width` CSS pixels wide, as a phone's (a
  // headless window is never narrower than 500); false when Chromium did not
  // start or the page never finished loading.
  bool open(const QString& url, int width);
  ~BrowserPage();

  // The value of a JavaScript expression in the page (a promise is awaited);
  // an undefined value when the browser did not answer.
  QJsonValue evaluate(const QString& expression);
  // The whole page as the browser painted it, one pixel a CSS pixel; a null
  // image when the browser did not answer.
  QImage screenshot();

private:
  // Sends one DevTools command and waits for its result.
  QJsonObject call(const QString& method, const QJsonObject& params);

  QTemporaryDir m_profile;
  QProcess m_browser;
  QWebSocket m_socket;
  int m_lastId = 0;
};
