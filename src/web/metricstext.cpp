/*
 * Writes a snapshot of the facts as Prometheus text, built anew at each call with nothing kept
 * between calls. MetricsText::of() drives a local Writer that gathers the text: family() writes
 * the HELP and TYPE lines of a metric, and the sample() calls after it add its lines. The format
 * wants the samples of a metric together under its header, so a new metric needs its family() call
 * first and no other family in between. Label texts pass through label(), which escapes them.
 */
#include "web/metricstext.h"

#include "web/shortnumber.h"

namespace {
class Writer {
public:
  // The help text goes in unescaped, so it must hold no line feed, which would end the comment
  // line early.
  void family(const char* name, const char* type, const char* help) {
    m_text += QByteArray("# HELP ") + name + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n';
  }
  // Labels come already joined by commas and without braces; with none the braces are left out
  // too, as in "kelvoras_link_up 1".
  void sample(const char* name, const QByteArray& labels, const QByteArray& value) {
    m_text += name;
    if (!labels.isEmpty()) m_text += '{' + labels + '}';
    m_text += ' ' + value + '\n';
  }
  QByteArray text() const { return m_text; }

private:
  QByteArray m_text;
};

QByteArray label(const char* name, const QString& value) {
  return QByteArray(name) + "=\"" + MetricsText::labelValue(value) + '"';
}

QByteArray flag(bool on) {
  return on ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}
}  // namespace

// Works in one pass over the UTF-8 bytes, so a backslash added here is not escaped again: a"b
// becomes a\"b. The bytes of a multi-byte character are all 0x80 or above and cannot be taken for
// one of the three escaped characters.
QByteArray MetricsText::labelValue(const QString& text) {
  QByteArray escaped;
  for (const char c : text.toUtf8()) {
    if (c == '\\') escaped += "\\\\";
    else if (c == '"') escaped += "\\\"";
    else if (c == '\n') escaped += "\\n";
    else escaped += c;
  }
  return escaped;
}

QByteArray MetricsText::of(const WebFacts& facts) {
  Writer w;
  w.family("kelvoras_info", "gauge", "The program's name and version; always 1.");
  w.sample("kelvoras_info",
           label("program", facts.programName) + ',' + label("version", facts.version), "1");

  w.family("kelvoras_value", "gauge",
           "The latest value of each probe, as the panel sent it, while read within the last two sampling periods.");
  for (int k = 1; k <= 4; ++k) {
    const WebFacts::Value& v = facts.values[k - 1];
    // A value no longer known is absent, not repeated: Prometheus then
    // marks the series stale, and nothing alerts on what the probe read
    // before it fell silent.
    if (!facts.isCurrent(v)) continue;
    // isCurrent() is false for a probe without a value, so the optional dereferenced here holds
    // one.
    w.sample("kelvoras_value",
             label("probe", QStringLiteral("V%1").arg(k, 2, 10, QLatin1Char('0'))) + ',' +
                 label("label", v.label),
             shortNumberText(*v.value));
  }

  w.family("kelvoras_last_reply_timestamp_seconds", "gauge",
           "When the panel last sent a value, in seconds since 1970; 0 before the first.");
  const QDateTime lastReply = facts.lastReply();
  w.sample("kelvoras_last_reply_timestamp_seconds", {},
           QByteArray::number(lastReply.isValid() ? lastReply.toSecsSinceEpoch() : 0));

  w.family("kelvoras_link_up", "gauge", "1 while the panel answers, 0 after an error or before the first answer.");
  w.sample("kelvoras_link_up", {}, flag(facts.linkUp()));

  w.family("kelvoras_log_lines_written_total", "counter", "Log lines written since start.");
  w.sample("kelvoras_log_lines_written_total", {}, QByteArray::number(facts.linesWritten));

  w.family("kelvoras_log_write_failures_total", "counter",
           "Sampling periods since start whose log line could not be written.");
  w.sample("kelvoras_log_write_failures_total", {}, QByteArray::number(facts.writeFailures));

  w.family("kelvoras_sampling_period_seconds", "gauge",
           "Seconds from one request of V01 to the next (STime + 8); 0 when STime is 0.");
  w.sample("kelvoras_sampling_period_seconds", {}, QByteArray::number(facts.periodSeconds()));

  w.family("kelvoras_sampling_running", "gauge", "1 while the sampling cycle runs.");
  w.sample("kelvoras_sampling_running", {}, flag(facts.samplingRunning));

  w.family("kelvoras_output_on", "gauge", "1 for each output switched on from the program.");
  // Unlike a probe's value, an output that is off keeps its sample, with 0, so all eight series
  // stay present.
  for (int k = 1; k <= 8; ++k)
    w.sample("kelvoras_output_on",
             label("output", QString::number(k)) + ',' + label("label", facts.outputs[k - 1].label),
             flag(facts.outputs[k - 1].on));
  return w.text();
}
