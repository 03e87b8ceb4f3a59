/*
 * Builds the JSON object that the web page polls, from one snapshot of the facts. of() fills the
 * arrays for the four values and eight outputs first, then places them in the outer object with
 * the status, times and counts. What has not happened yet is sent as null under its usual key, so
 * a reader finds the same keys in each answer.
 */
#include "web/nowjson.h"

#include "web/shortnumber.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Red sits in the low byte and blue in the third, the reverse of CSS order: 0xFFFF00 has red 00,
// green ff and blue ff and gives "#00ffff". ButtonFace is replaced before the bytes are taken
// apart.
QString NowJson::cssColour(BgrColour colour) {
  // The system's button face, as the program shows it on this platform.
  if (colour == Colours::ButtonFace) colour = 0xF0F0F0;
  const int red = int(colour & 0xFF);
  const int green = int((colour >> 8) & 0xFF);
  const int blue = int((colour >> 16) & 0xFF);
  // Two digits padded with zero keep the text at six digits; a part of 0x0A must give "0a", not
  // "a".
  return QStringLiteral("#%1%2%3")
      .arg(red, 2, 16, QLatin1Char('0'))
      .arg(green, 2, 16, QLatin1Char('0'))
      .arg(blue, 2, 16, QLatin1Char('0'));
}

namespace {
QJsonValue secondsOrNull(std::optional<qint64> seconds) {
  return seconds ? QJsonValue(*seconds) : QJsonValue(QJsonValue::Null);
}
}  // namespace

QByteArray NowJson::of(const WebFacts& facts) {
  QJsonArray values;
  for (int k = 1; k <= 4; ++k) {
    const WebFacts::Value& v = facts.values[k - 1];
    // The last value is sent even when it is no longer current, where the metrics leave it out;
    // "current" and "age" let the reader tell.
    values.append(QJsonObject{
        {"probe", QStringLiteral("V%1").arg(k, 2, 10, QLatin1Char('0'))},
        {"label", v.label},
        {"value", v.value ? QJsonValue(shortNumber(*v.value)) : QJsonValue(QJsonValue::Null)},
        {"readout", v.readout},
        {"colour", cssColour(ReadoutColours[k - 1])},
        {"age", secondsOrNull(facts.ageSeconds(v))},
        {"current", facts.isCurrent(v)},
    });
  }
  QJsonArray outputs;
  for (int k = 1; k <= 8; ++k)
    outputs.append(QJsonObject{{"output", k}, {"label", facts.outputs[k - 1].label},
                               {"on", facts.outputs[k - 1].on}});
  const QDateTime lastReply = facts.lastReply();
  const bool replied = lastReply.isValid();
  // QJsonObject keeps its keys sorted, so the order written here is not the order sent. The counts
  // are cast because QJsonValue has no constructor for quint64.
  const QJsonObject now{
      {"program", facts.programName},
      {"version", facts.version},
      {"panelLabel", facts.panelLabel},
      {"values", values},
      {"status", QJsonObject{{"text", statusCaption(facts.status)},
                             {"colour", cssColour(statusColour(facts.status))},
                             {"linkUp", facts.linkUp()}}},
      {"lastReply", replied ? QJsonValue(lastReply.toString(Qt::ISODate)) : QJsonValue()},
      {"lastReplyEpoch", replied ? QJsonValue(lastReply.toSecsSinceEpoch()) : QJsonValue()},
      {"lastReplyAge", secondsOrNull(facts.secondsSince(lastReply))},
      {"samplingRunning", facts.samplingRunning},
      {"sTime", facts.sTime},
      {"periodSeconds", facts.periodSeconds()},
      {"currentSeconds", facts.currentSeconds()},
      {"outputs", outputs},
      {"countingSince", facts.countingSince.toString(Qt::ISODate)},
      {"linesWritten", qint64(facts.linesWritten)},
      {"writeFailures", qint64(facts.writeFailures)},
      {"today", facts.today},
  };
  return QJsonDocument(now).toJson(QJsonDocument::Compact);
}
