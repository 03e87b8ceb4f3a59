/*
 * Keeps two ready-made texts, each rebuilt from the facts only when their version differs from its
 * own.
 */
#include "web/factsbodies.h"

#include "web/factssource.h"
#include "web/metricstext.h"
#include "web/nowjson.h"

FactsBodies::FactsBodies(const FactsSource& source) : m_source(source) {}

template <typename Build>
QByteArray FactsBodies::current(Body& body, Build build) {
  const quint64 version = m_source.version();
  // An unset version differs from every number, so the first request builds.
  if (body.version != version) {
    body.bytes = build(m_source.facts());
    body.version = version;
  }
  return body.bytes;
}

QByteArray FactsBodies::nowJson() {
  return current(m_nowJson, NowJson::of);
}

QByteArray FactsBodies::metrics() {
  return current(m_metrics, MetricsText::of);
}
