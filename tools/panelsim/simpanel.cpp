/*
 * Plays a panel at the far end of a PtyLink: bytes read from the pty master gather into a command
 * until a CR, the command picks an answer, and the answer passes through the configured faults
 * before it is written back. Answers leave by way of single-shot timers and then m_unsent, which
 * holds what the line has not yet taken. The event loop drives it all through socket notifiers and
 * timers. attach() must follow a successful plug, because the notifiers are built on the master
 * descriptor of that moment.
 */
#include "simpanel.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int SplitGapMs = 40;  // between the pieces of a split answer
// Bytes beyond this are read but not kept, so input without a CR cannot grow m_command endlessly;
// a CR still ends the command.
constexpr qsizetype CommandLimit = 256;

QByteArray printable(const QByteArray& bytes) {
  QByteArray text;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F)
      text += c;
    else
      text += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
  }
  return text;
}

}  // namespace

SimPanel::SimPanel(SimOptions options, PtyLink& line, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_line(line) {
  m_running.start();
  if (m_options.unaskedV04Ms > 0) {
    m_unasked.setInterval(m_options.unaskedV04Ms);
    // Goes straight to answer(), so noAnswer, which is checked in onCommand(), does not silence
    // these, while the other faults still apply.
    connect(&m_unasked, &QTimer::timeout, this, [this] { answer(valueAnswer(4)); });
  }
}

void SimPanel::report(const QByteArray& what) {
  const QByteArray stamp =
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toLatin1();
  std::fprintf(stdout, "%s %s\n", stamp.constData(), what.constData());
  std::fflush(stdout);
}

void SimPanel::attach() {
  // Counted in detach() as well, so a timer set before either call finds a different number and
  // sends nothing.
  ++m_plugCount;
  m_command.clear();
  m_notifier = std::make_unique<QSocketNotifier>(m_line.masterFd(), QSocketNotifier::Read);
  connect(m_notifier.get(), &QSocketNotifier::activated, this, &SimPanel::onReadable);
  m_writable = std::make_unique<QSocketNotifier>(m_line.masterFd(), QSocketNotifier::Write);
  // A write notifier fires as long as the line has room, so leaving it on with nothing to send
  // would keep the event loop spinning.
  m_writable->setEnabled(false);
  connect(m_writable.get(), &QSocketNotifier::activated, this, &SimPanel::sendUnsent);
  if (m_options.unaskedV04Ms > 0) m_unasked.start();
}

void SimPanel::detach() {
  ++m_plugCount;
  m_notifier.reset();
  m_writable.reset();
  m_unsent.clear();  // it goes with the line
  m_unasked.stop();
}

void SimPanel::onReadable() {
  char buffer[512];
  const ssize_t n = ::read(m_line.masterFd(), buffer, sizeof buffer);
  if (n <= 0) return;  // nothing now, or the slave side is between openers
  for (ssize_t i = 0; i < n; ++i) {
    const char c = buffer[i];
    if (m_command.size() < CommandLimit) m_command += c;
    // One read may bring several commands or only part of one; the exchange empties m_command, and
    // an unfinished rest waits for the next read.
    if (c == '\r') onCommand(std::exchange(m_command, {}));
  }
}

void SimPanel::onCommand(const QByteArray& received) {
  // Reported with every byte as it came, the CR included, so the log shows
  // exactly what was on the wire; the panel itself passes over line feeds.
  report("RX " + printable(received));
  QByteArray command = received;
  command.chop(1);
  command.replace("\n", "");
  if (m_options.noAnswer || !command.startsWith(m_options.id)) return;
  static const QRegularExpression value(QStringLiteral("^V0([1-4])$"));
  static const QRegularExpression output(QStringLiteral("^O([1-8])([HL])$"));
  const QString request = QString::fromLatin1(command.mid(m_options.id.size()));
  if (const QRegularExpressionMatch m = value.match(request); m.hasMatch()) {
    answer(valueAnswer(m.captured(1).toInt()));
  } else if (output.match(request).hasMatch()) {
    answer("OK");
  }
}

QByteArray SimPanel::valueAnswer(int probe) const {
  const QByteArray value = m_options.unusedProbes.contains(probe)
                               ? QByteArray("0")
                               : QByteArray::number(temperature(probe), 'f', 1);
  return "V0" + QByteArray::number(probe) + "=" + value;
}

double SimPanel::temperature(int probe) const {
  // A slow swing around a different level per probe, a few tenths a minute.
  const double minutes = double(m_running.elapsed()) / 60000.0;
  // Probe 1 swings between 19.0 and 22.0, probe 4 between 26.5 and 29.5; one full swing takes 10π,
  // about 31 minutes.
  return 18.0 + 2.5 * probe + 1.5 * std::sin(minutes / 5.0 + probe);
}

void SimPanel::answer(const QByteArray& text) {
  const QByteArray address = m_options.replyAddress.isEmpty() ? m_options.id : m_options.replyAddress;
  QByteArray line = address + text;
  if (m_options.lowerCase) line = line.toLower();
  line += m_options.ending;
  if (m_options.garbage) line.prepend("#%&?\x01\x7f~ZZ" + m_options.ending);

  const int pieces = std::clamp(m_options.splitPieces, 1, int(line.size()));
  // Rounded up, so fewer pieces than asked may result: 7 bytes in 5 pieces gives size 2, hence 2,
  // 2, 2, 1, and the empty fifth ends the loop.
  const qsizetype size = (line.size() + pieces - 1) / pieces;
  const int plug = m_plugCount;
  for (int i = 0; i < pieces; ++i) {
    const QByteArray piece = line.mid(i * size, size);
    if (piece.isEmpty()) break;
    QTimer::singleShot(m_options.lateMs + i * SplitGapMs, this, [this, piece, plug] {
      if (plug == m_plugCount) write(piece);
    });
  }
}

void SimPanel::write(const QByteArray& bytes) {
  if (!m_line.isPlugged()) return;
  // With 4090 bytes waiting, a piece of 6 still fits and one of 7 is dropped; pieces of a split
  // answer are judged separately.
  if (m_unsent.size() + bytes.size() > UnsentLimit) {
    report("DROPPED " + printable(bytes));
    return;
  }
  m_unsent += bytes;
  sendUnsent();
}

void SimPanel::sendUnsent() {
  const ssize_t n = ::write(m_line.masterFd(), m_unsent.constData(), size_t(m_unsent.size()));
  if (n > 0) {
    report("TX " + printable(m_unsent.left(n)));
    m_unsent.remove(0, n);
  } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
    // A line that fails rather than fills will not take these later either.
    report("DROPPED " + printable(m_unsent));
    m_unsent.clear();
  }
  // Otherwise nothing was taken (the line is full): the bytes wait for room.
  m_writable->setEnabled(!m_unsent.isEmpty());
}
