#include "web/websnapshot.h"

#include "core/clock.h"
#include "core/module1.h"

WebSnapshot::WebSnapshot(const Module1& state, std::function<bool()> samplingRunning,
                         const Clock& clock, QString programName)
    : m_state(state), m_samplingRunning(std::move(samplingRunning)), m_clock(clock) {
  m_facts.programName = std::move(programName);
  m_facts.version = QStringLiteral(KELVORAS_VERSION);
  m_facts.countingSince = clock.now();
  for (WebFacts::Value& v : m_facts.values) v.readout = QStringLiteral("--");
  for (int k = 1; k <= 8; ++k) m_facts.outputs[k - 1].label = QStringLiteral("Out%1").arg(k);
}

const WebFacts& WebSnapshot::facts() const {
  readShared();
  return m_facts;
}

quint64 WebSnapshot::version() const {
  readShared();
  return m_version;
}

template <typename T>
void WebSnapshot::take(T& fact, const T& now) const {
  if (fact == now) return;
  fact = now;
  ++m_version;
}

void WebSnapshot::readShared() const {
  const std::array<const QString*, 4> labels = {&m_state.Naziv1, &m_state.Naziv2, &m_state.Naziv3,
                                                &m_state.Naziv4};
  for (int k = 0; k < 4; ++k) take(m_facts.values[k].label, *labels[k]);
  take(m_facts.sTime, int(m_state.STime));
  take(m_facts.samplingRunning, m_samplingRunning());
  const qint64 second = m_clock.msecsSinceEpoch() / 1000;
  if (second == m_daySecond) return;
  m_daySecond = second;
  const QDateTime now = m_clock.now();
  take(m_facts.at, now.addMSecs(-now.time().msec()));
  take(m_facts.today, now.toString(QStringLiteral("yyMMdd")));
}

void WebSnapshot::setReadout(int k, const QString& text) {
  m_facts.values.at(k - 1).readout = text;
  ++m_version;
}

void WebSnapshot::setValue(int k, float value) {
  WebFacts::Value& v = m_facts.values.at(k - 1);
  v.value = value;
  v.readAt = m_clock.now();
  ++m_version;
}

void WebSnapshot::setStatus(const LinkStatus& status) {
  m_facts.status = status;
  ++m_version;
}

void WebSnapshot::setOutputOn(int k, bool on) {
  m_facts.outputs.at(k - 1).on = on;
  ++m_version;
}

void WebSnapshot::setPanelLabels(const QString& panelLabel, const std::array<QString, 8>& outputLabels) {
  m_facts.panelLabel = panelLabel;
  for (int k = 0; k < 8; ++k) m_facts.outputs[k].label = outputLabels[k];
  ++m_version;
}

void WebSnapshot::countLogLine(bool written) {
  ++(written ? m_facts.linesWritten : m_facts.writeFailures);
  ++m_version;
}
