#pragma once

#include "core/basicsettings.h"
#include "core/programlocation.h"
#include "web/accesstoken.h"
#include "web/chartimages.h"
#include "web/dayfiles.h"
#include "web/websnapshot.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <memory>

class ChartPng;
class Clock;
class DailyLog;
class HeldRows;
class PanelLink;
class PanelSetup;
class SamplingCycle;
class WebRouter;
class WebServer;
struct WebSettings;

// The web view and metrics, on only when the web settings file exists: the
// snapshot of what the program shows, fed from the panel link, the panel
// settings and the daily log, and the server that answers from it.
class WebSide : public QObject {
  Q_OBJECT

public:
  // What the program shows and does, to be watched; all outlive the web side.
  struct Sources {
    const BasicSettings& settings;
    PanelLink& link;
    PanelSetup& setup;
    SamplingCycle& cycle;
    DailyLog& log;  // reports each line it wrote or lost
    const Clock& clock;
    const HeldRows* shownRows = nullptr;  // the rows of the file the graph view holds
  };

  // Reads <folder>/<name>Web.ini and starts listening. Nothing happens
  // without the file. A file that cannot be read or an address that cannot
  // be listened on leaves the web view off; report is told either way, and
  // once the view is on, where it listens.
  static std::unique_ptr<WebSide> startIfConfigured(const ProgramLocation& location, Sources sources,
                                                    const std::function<void(const QString&)>& report);

  ~WebSide() override;

  quint16 port() const;
  WebFacts facts() const { return m_snapshot.facts(); }

private:
  WebSide(const ProgramLocation& location, Sources sources, const WebSettings& settings);
  void watch(Sources sources);

  WebSnapshot m_snapshot;
  AccessToken m_token;
  DayFiles m_days;
  QElapsedTimer m_uptime;
  std::unique_ptr<ChartPng> m_chartPng;
  ChartImages m_charts;
  std::unique_ptr<WebRouter> m_router;
  std::unique_ptr<WebServer> m_server;
};
