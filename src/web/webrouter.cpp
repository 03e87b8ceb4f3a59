/*
 * Turns a parsed request into a response in two stages: refusal() judges token, method and body,
 * then route() picks a handler by the path. A handler that cannot serve what was asked returns a
 * short text answer instead, so the caller gets a complete response either way. The objects handed
 * to the constructor are held by reference and must outlive the router.
 */
#include "web/webrouter.h"

#include "web/accesstoken.h"
#include "web/chartimages.h"
#include "web/dayfiles.h"
#include "web/digits.h"
#include "web/factssource.h"
#include "web/metricstext.h"
#include "web/webpage.h"


namespace {
// The closing slash belongs to the prefix, so cutting it off /days/240305.txt leaves the bare name
// 240305.txt.
constexpr QByteArrayView DaysPrefix = "/days/";
// Five digits reach 99999 at most, so toInt() in chart() cannot overflow; width=100000 gets 400.
constexpr int MaxWidthDigits = 5;

WebResponse text(int status, const QByteArray& body) {
  return {status, "text/plain; charset=utf-8", {}, body + '\n', {}};
}

WebResponse notFound() {
  return text(404, "Not Found");
}

WebResponse fresh(const QByteArray& contentType, const QByteArray& body) {
  return {200, contentType, {{"Cache-Control", "no-store"}}, body, {}};
}
}  // namespace

WebRouter::WebRouter(const AccessToken& token, const FactsSource& facts, const DayFiles& days,
                     ChartImages& charts)
    : m_token(token), m_facts(facts), m_bodies(facts), m_days(days), m_charts(charts) {}

// Pairs are split before anything is decoded, so an encoded separator stays in its value:
// token=a%26b gives "a&b". A name without "=" gives an empty value, which is not the same as the
// nullopt for an absent name.
std::optional<QByteArray> WebRouter::queryValue(const QByteArray& query, QByteArrayView name) {
  for (const QByteArray& pair : query.split('&')) {
    const qsizetype equals = pair.indexOf('=');
    const QByteArray key = QByteArray::fromPercentEncoding(pair.left(equals < 0 ? pair.size() : equals));
    if (key == name) return QByteArray::fromPercentEncoding(equals < 0 ? QByteArray() : pair.mid(equals + 1));
  }
  return std::nullopt;
}

// A header that does not match settles nothing yet: the token in the query is still tried.
bool WebRouter::isAuthorised(const WebRequest& request) const {
  if (!m_token.isRequired()) return true;
  const QByteArray authorization = request.header("Authorization").trimmed();
  constexpr QByteArrayView Bearer = "bearer ";
  // The size is tested first because first() needs that many bytes; "Bearer" with nothing after it
  // has six, one short of the prefix.
  if (authorization.size() > Bearer.size() &&
      QByteArrayView(authorization).first(Bearer.size()).compare(Bearer, Qt::CaseInsensitive) == 0 &&
      m_token.matches(authorization.mid(Bearer.size()).trimmed()))
    return true;
  const std::optional<QByteArray> given = queryValue(request.query, "token");
  return given && m_token.matches(*given);
}

std::optional<WebResponse> WebRouter::refusal(const WebRequest& request) const {
  // Judged before the method, so a POST without the token gets 401, not 405.
  if (!isAuthorised(request)) {
    WebResponse refused = text(401, "Unauthorized");
    refused.headers.emplaceBack("WWW-Authenticate", "Bearer realm=\"KelvoraS\"");
    return refused;
  }
  if (request.method != "GET" && request.method != "HEAD") {
    WebResponse refused = text(405, "Method Not Allowed");
    refused.headers.emplaceBack("Allow", "GET, HEAD");
    return refused;
  }
  // Nothing served takes a body; one on GET may be a request smuggled in.
  if (request.bodySize > 0 || request.declaresBody()) return text(413, "Content Too Large");
  return std::nullopt;
}

WebResponse WebRouter::route(const WebRequest& request) const {
  if (std::optional<WebResponse> refused = refusal(request)) return *std::move(refused);

  const QByteArray& path = request.path;
  if (path == "/") {
    WebResponse page = fresh("text/html; charset=utf-8", WebPage::html());
    // Everything is barred and then allowed singly: the page's inline script and style, and images
    // and requests from this server. A page that loads anything from elsewhere needs a change here
    // too.
    page.headers.emplaceBack("Content-Security-Policy",
                         "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                         "img-src 'self'; connect-src 'self'; base-uri 'none'; form-action 'none'; "
                         "frame-ancestors 'none'");
    return page;
  }
  if (path == "/api/now") return fresh("application/json", m_bodies.nowJson());
  if (path == "/metrics") return fresh(MetricsText::ContentType, m_bodies.metrics());
  if (path == "/chart.png") return chart(request.query);
  // The bare prefix must be tested before startsWith() below, which would take it for a day file
  // with an empty name.
  if (path == "/days" || path == DaysPrefix) return dayList(request.query);
  if (path.startsWith(DaysPrefix)) return dayFile(path.mid(DaysPrefix.size()), request.method == "HEAD");
  return notFound();
}

WebResponse WebRouter::chart(const QByteArray& query) const {
  // One copy of the facts gives both today's date and the labels, so they belong to the same
  // moment. Today stands in when day= is absent; an empty day= is judged as it is.
  const WebFacts facts = m_facts.facts();
  const QByteArray day = queryValue(query, "day").value_or(facts.today.toLatin1());
  if (!DayFiles::isDay(day)) return notFound();
  int width = ChartImages::DefaultWidth;
  if (const std::optional<QByteArray> asked = queryValue(query, "width")) {
    if (!isDigits(*asked) || asked->size() > MaxWidthDigits) return text(400, "Bad Request");
    width = asked->toInt();
  }
  std::array<QString, 4> labels;
  for (int k = 0; k < 4; ++k) labels[k] = facts.values[k].label;
  const ChartImages::Result image = m_charts.png(QString::fromLatin1(day), width, labels);
  switch (image.outcome) {
    case ChartImages::Outcome::Image:
      // With no-cache a client may keep the picture but must ask again before reusing it.
      return {200, "image/png", {{"Cache-Control", "no-cache"}}, image.png, {}};
    case ChartImages::Outcome::Busy:
      return {503, "text/plain; charset=utf-8", {{"Retry-After", "1"}}, "Busy, try again\n", {}};
    case ChartImages::Outcome::NoDayFile:
      break;
  }
  return notFound();
}

WebResponse WebRouter::dayFile(const QByteArray& name, bool headOnly) const {
  if (!DayFiles::isFileName(name)) return notFound();
  // Taking six characters relies on the name check above, which must stay first.
  const QString day = QString::fromLatin1(name.first(6));
  std::unique_ptr<FileInFolder> file = m_days.open(day);
  if (!file) return notFound();
  // The log's bytes as written: one byte a character, Latin-1.
  WebResponse answer{200, "text/plain; charset=iso-8859-1", {{"Cache-Control", "no-cache"}}, {}, {}};
  // The open file is handed over here; if filling fails, the prepared answer is dropped for a 404.
  if (!m_dayBodies.fill(answer, day, std::move(file), headOnly)) return notFound();
  return answer;
}

WebResponse WebRouter::dayList(const QByteArray& query) const {
  // Only a token that is asked for is carried: any other would be a page
  // made afresh for each token a client makes up.
  const std::optional<QByteArray> token = m_token.isRequired() ? queryValue(query, "token") : std::nullopt;
  // Encoded again because queryValue() decoded it. When the token came in the header alone, the
  // query stays empty.
  const QByteArray tokenQuery = token ? "?token=" + token->toPercentEncoding() : QByteArray();
  return fresh("text/html; charset=utf-8", m_dayList.html(m_days.days(), tokenQuery));
}
