/*
 * Starts the web view when its settings file allows it and keeps a snapshot of the program's state
 * for the server to answer from. startIfConfigured reads the file, builds the object and opens the
 * listener; a null result means the web view is off. The constructor chains snapshot, day files
 * and charts into the router, and the router into the server, then calls watch. From there data
 * flows one way: watch copies the current state once, and signals from the link, settings, cycle
 * and log update the snapshot.
 */
#include "app/webside.h"

#include "core/clock.h"
#include "core/samplingcycle.h"
#include "graph/dailylog.h"
#include "panel/panellink.h"
#include "panel/panelsetup.h"
#include "platform/chartpng.h"
#include "web/webrouter.h"
#include "web/webserver.h"
#include "web/websettingsfile.h"

#include <QDebug>

namespace {
QString urlOf(const QHostAddress& address, quint16 port) {
  const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                           ? QStringLiteral("[%1]").arg(address.toString())
                           : address.toString();
  return QStringLiteral("http://%1:%2/").arg(host).arg(port);
}
}  // namespace

std::unique_ptr<WebSide> WebSide::startIfConfigured(const ProgramLocation& location, Sources sources,
                                                    const std::function<void(const QString&)>& report) {
  const QString path = WebSettingsFile::path(location.folder(), location.name());
  const WebSettingsFile::Result read = WebSettingsFile::read(path);
  const QString fileName = location.displayName() + QStringLiteral("Web.ini");
  // Told on the strip and on the journal alike.
  const auto tell = [&report](bool warning, const QString& notice) {
    if (warning)
      qWarning().noquote() << notice;
    else
      qInfo().noquote() << notice;
    report(notice);
  };
  switch (read.state) {
    case WebSettingsFile::State::Missing:
      // The one outcome that bypasses tell: without the file the web view was not asked for, so
      // the log gets a line and report is not called.
      qInfo().noquote() << QStringLiteral("Web view off: no %1").arg(fileName);
      return nullptr;
    case WebSettingsFile::State::Unreadable:
      tell(true, QStringLiteral("Web view off: %1 cannot be read").arg(fileName));
      return nullptr;
    case WebSettingsFile::State::TokenRefused:
      tell(true, QStringLiteral("Web view off: the token in %1 may hold only letters and digits").arg(fileName));
      return nullptr;
    case WebSettingsFile::State::Read:
      break;
  }
  // The constructor is private, so std::make_unique cannot reach it. The object is already
  // watching its sources here; if listening fails, returning null destroys it and its connections
  // with it.
  std::unique_ptr<WebSide> web(new WebSide(location, sources, read.settings));
  if (!web->m_server->start(read.settings.address, read.settings.port)) {
    tell(true, QStringLiteral("Web view off: cannot listen on %1")
                   .arg(urlOf(read.settings.address, read.settings.port)));
    return nullptr;
  }
  // The port comes from the running server, not from the settings as in the failure notice above.
  const QString url = urlOf(read.settings.address, web->port());
  // Anyone who can reach the address can read the values and the day files
  // then, and take connections from the panel's event loop.
  if (!read.settings.address.isLoopback() && read.settings.token.isEmpty())
    tell(true, QStringLiteral("Web view on %1, open to the network without a token").arg(url));
  else
    tell(false, QStringLiteral("Web view on %1").arg(url));
  return web;
}

// Members are initialised in the order the header declares them, and later ones are built from
// earlier ones, so moving a declaration can hand over an object that does not exist yet.
// Destruction runs in reverse: the server goes before the router, and the router before what it
// was given. The lambda only reads m_uptime when called; the timer starts in the body.
WebSide::WebSide(const ProgramLocation& location, Sources sources, const WebSettings& settings)
    : m_snapshot(sources.clock, location.displayName()),
      m_token(settings.token),
      m_days(location.logFolder()),
      m_chartPng(std::make_unique<ChartPng>()),
      m_charts(m_days, *m_chartPng, [this] { return m_uptime.elapsed(); }, sources.shownRows),
      m_router(std::make_unique<WebRouter>(m_token, m_snapshot, m_days, m_charts)),
      m_server(std::make_unique<WebServer>(*m_router)) {
  m_uptime.start();
  watch(sources);
}

// Defined here because the unique_ptr members need the complete ChartPng, WebRouter and WebServer,
// which the header only forward-declares.
WebSide::~WebSide() = default;

quint16 WebSide::port() const {
  return m_server->port();
}

// The first copy is needed because the signals report changes only: Main loads the settings before
// it starts the web view, so settingsApplied has already been emitted by then. Each lambda
// captures just this, which is also the connection's context, so Qt drops the connections when the
// object is destroyed.
void WebSide::watch(Sources sources) {
  const PanelLink& link = sources.link;
  for (int k = 1; k <= 4; ++k) {
    // A probe without a value is skipped, leaving the snapshot's value as it was; its readout text
    // is copied regardless.
    if (const std::optional<float> value = link.value(k)) m_snapshot.setValue(k, *value);
    m_snapshot.setReadout(k, link.readout(k));
  }
  m_snapshot.setStatus(link.status());
  for (int k = 1; k <= 8; ++k) m_snapshot.setOutputOn(k, link.outputOn(k));
  m_snapshot.setPanelLabels(sources.setup.settings().Naziv, sources.setup.settings().OutLabel);
  // Shared by the first copy and the settingsApplied connection, so both fill the same fields.
  const auto takeSettings = [this](const AppliedSettings& applied) {
    m_snapshot.setValueLabels(applied.labels);
    m_snapshot.setSTime(applied.sTime);
  };
  takeSettings(sources.settings.applied());
  m_snapshot.setSamplingRunning(sources.cycle.isRunning());

  connect(&link, &PanelLink::readingReceived, this, [this](const Reading& reading) {
    m_snapshot.setValue(reading.probe, reading.value);
    m_snapshot.setReadout(reading.probe, reading.readout);
  });
  connect(&link, &PanelLink::statusChanged, this,
          [this](const LinkStatus& status) { m_snapshot.setStatus(status); });
  connect(&link, &PanelLink::outputSwitched, this, [this](int k, bool on) { m_snapshot.setOutputOn(k, on); });
  connect(&sources.setup, &PanelSetup::settingsLoaded, this, [this](const PanelSettings& s) {
    m_snapshot.setPanelLabels(s.Naziv, s.OutLabel);
  });
  connect(&sources.settings, &BasicSettings::settingsApplied, this, takeSettings);
  connect(&sources.cycle, &SamplingCycle::runningChanged, this,
          [this](bool running) { m_snapshot.setSamplingRunning(running); });
  // Lost lines are passed on too, with lineWritten telling them apart.
  connect(&sources.log, &DailyLog::logWritten, this,
          [this](const LogWrite& written) { m_snapshot.countLogLine(written.lineWritten); });
}
