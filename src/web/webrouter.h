#pragma once

#include "web/dayfilebodies.h"
#include "web/daylist.h"
#include "web/factsbodies.h"
#include "web/webmessage.h"

#include <optional>

class AccessToken;
class ChartImages;
class DayFiles;
class FactsSource;

// Maps one request to its response. Read-only: nothing here changes the
// program's state. In this order:
// - with a token set, a request without it (Authorization: Bearer, or
//   token= in the query) gets 401;
// - any method but GET and HEAD gets 405; a request with a body gets 413;
// - /, /api/now, /metrics, /chart.png?day=yymmdd&width=n, /days/ and
//   /days/yymmdd.txt are served; every other path gets 404. The path is
//   matched as it came, still percent-encoded, so an encoded name matches
//   nothing; a day file's name is six digits and ".txt", and DayFiles
//   decides whether such a file may be served.
// The bodies of /api/now and /metrics are made once per version of the
// facts, those of day files once per version of the file (DayFileBodies).
class WebRouter {
public:
  WebRouter(const AccessToken& token, const FactsSource& facts, const DayFiles& days,
            ChartImages& charts);

  WebResponse route(const WebRequest& request) const;
  // The answer that refuses the request before any path is looked at (the
  // first two rules above); nothing when it is to be routed. The head of a
  // request is enough to judge it.
  std::optional<WebResponse> refusal(const WebRequest& request) const;

  // The value of a query parameter, percent-decoded; the first one counts.
  static std::optional<QByteArray> queryValue(const QByteArray& query, QByteArrayView name);

private:
  bool isAuthorised(const WebRequest& request) const;
  WebResponse chart(const QByteArray& query) const;
  WebResponse dayFile(const QByteArray& name, bool headOnly) const;
  WebResponse dayList(const QByteArray& query) const;

  const AccessToken& m_token;
  const FactsSource& m_facts;
  mutable FactsBodies m_bodies;  // a cache: serving it changes nothing
  const DayFiles& m_days;
  mutable DayFileBodies m_dayBodies;  // a cache: serving it changes nothing
  mutable DayList m_dayList;          // a cache: serving it changes nothing
  ChartImages& m_charts;
};
