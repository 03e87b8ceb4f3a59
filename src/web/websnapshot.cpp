/*
 * Gathers what the rest of the program reports into one set of facts and counts the reports. A
 * reader compares version() to learn whether facts() may have changed, so a setter that changes a
 * fact must also raise the count, or bodies cached by version go stale.
 */
#include "web/websnapshot.h"

#include "core/clock.h"

WebSnapshot::WebSnapshot(const Clock& clock, QString programName) : m_clock(clock) {
  m_facts.programName = std::move(programName);
  m_facts.version = QStringLiteral(KELVORAS_VERSION);
  m_facts.countingSince = clock.now();
  // Placeholders shown until the first reports arrive.
  for (WebFacts::Value& v : m_facts.values) v.readout = QStringLiteral("--");
  for (int k = 1; k <= 8; ++k) m_facts.outputs[k - 1].label = QStringLiteral("Out%1").arg(k);
}

WebFacts WebSnapshot::facts() const {
  WebFacts facts = m_facts;
  const QDateTime now = m_clock.now();
  // Cut to the whole second, 10:00:05.730 to 10:00:05.000, so that copies made under one version
  // agree. The day comes from the same reading and cannot disagree at midnight.
  facts.at = now.addMSecs(-now.time().msec());
  facts.today = now.toString(QStringLiteral("yyMMdd"));
  return facts;
}

// Ages count in whole seconds and a day begins on one, so the clock's part
// of the facts changes only with its second: the second since 1970 in the
// high half, the reports in the low.
quint64 WebSnapshot::version() const {
  const auto second = quint64(m_clock.msecsSinceEpoch() / 1000);
  // The mask keeps a count past 32 bits out of the second's half. Second 1000 with 3 reports gives
  // 4294967296003.
  return (second << 32) | (m_reports & 0xffffffffu);
}

template <typename T>
void WebSnapshot::take(T& fact, const T& now) {
  if (fact == now) return;
  fact = now;
  ++m_reports;
}

void WebSnapshot::setValueLabels(const std::array<QString, 4>& labels) {
  for (int k = 0; k < 4; ++k) take(m_facts.values[k].label, labels[k]);
}

void WebSnapshot::setSTime(int sTime) { take(m_facts.sTime, sTime); }

void WebSnapshot::setSamplingRunning(bool running) { take(m_facts.samplingRunning, running); }

void WebSnapshot::setReadout(int k, const QString& text) {
  m_facts.values.at(k - 1).readout = text;
  ++m_reports;
}

// Counted even when the value is unchanged, because its time is new and its age starts again.
void WebSnapshot::setValue(int k, float value) {
  WebFacts::Value& v = m_facts.values.at(k - 1);
  v.value = value;
  v.readAt = m_clock.now();
  ++m_reports;
}

void WebSnapshot::setStatus(const LinkStatus& status) {
  m_facts.status = status;
  ++m_reports;
}

void WebSnapshot::setOutputOn(int k, bool on) {
  m_facts.outputs.at(k - 1).on = on;
  ++m_reports;
}

// Nine labels make one report, counted after the last is stored.
void WebSnapshot::setPanelLabels(const QString& panelLabel, const std::array<QString, 8>& outputLabels) {
  m_facts.panelLabel = panelLabel;
  for (int k = 0; k < 8; ++k) m_facts.outputs[k].label = outputLabels[k];
  ++m_reports;
}

void WebSnapshot::countLogLine(bool written) {
  ++(written ? m_facts.linesWritten : m_facts.writeFailures);
  ++m_reports;
}
