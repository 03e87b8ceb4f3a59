#pragma once

#include <QByteArray>
#include <optional>

class FactsSource;

// The bodies of /api/now and /metrics as ready bytes: each is made at the
// first request after the facts changed and served as it is until their
// version changes again, so fifty clients asking in a loop cost one build
// per change, not one per request.
class FactsBodies {
public:
  explicit FactsBodies(const FactsSource& source);

  QByteArray nowJson();
  QByteArray metrics();

private:
  struct Body {
    std::optional<quint64> version;  // of the facts it was made from
    QByteArray bytes;
  };
  template <typename Build>
  QByteArray current(Body& body, Build build);

  const FactsSource& m_source;
  Body m_nowJson;
  Body m_metrics;
};
