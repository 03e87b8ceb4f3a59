#pragma once

#include "ptylink.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>

// What the simulated panel does, and which faults it shows.
struct SimOptions {
  QByteArray id;                // the panel's own address
  QSet<int> unusedProbes;       // these answer 0
  bool noAnswer = false;        // never answers
  int lateMs = 0;               // answers this much later
  int splitPieces = 1;          // each answer in this many writes
  QByteArray ending = "\r\n";   // line end of the answers
  bool lowerCase = false;       // answers in lower-case letters
  QByteArray replyAddress;      // when set, answers carry this address instead of id
  bool garbage = false;         // a garbage line before each answer
  int unaskedV04Ms = 0;         // an unasked V04 answer this often
};

// The panel on the far end of the line: reads commands ended by CR, answers
// value requests "<ID>V0k" with "<ID>V0k=<value>" and output commands
// "<ID>OkH" / "<ID>OkL" with "<ID>OK", and reports with a timestamp on
// standard output every command it receives (RX) and exactly the bytes of
// each write the line took (TX): a write the line took only part of is
// reported as that part, and the rest when it goes. Answers wait in order
// for a line that takes nothing; beyond UnsentLimit bytes waiting, a further
// answer is dropped whole and reported as DROPPED, as a panel talking to
// nobody loses it.
class SimPanel : public QObject {
  Q_OBJECT
public:
  static constexpr qsizetype UnsentLimit = 4096;

  SimPanel(SimOptions options, PtyLink& line, QObject* parent = nullptr);

  void attach();  // after the line has been plugged
  void detach();  // before the line is unplugged

  static void report(const QByteArray& what);  // "<timestamp> <what>" on stdout

private:
  void onReadable();
  void onCommand(const QByteArray& received);
  QByteArray valueAnswer(int probe) const;
  void answer(const QByteArray& text);
  void write(const QByteArray& bytes);
  void sendUnsent();
  double temperature(int probe) const;

  SimOptions m_options;
  PtyLink& m_line;
  std::unique_ptr<QSocketNotifier> m_notifier;
  std::unique_ptr<QSocketNotifier> m_writable;  // enabled while bytes wait for the line
  QByteArray m_unsent;
  QByteArray m_command;
  QTimer m_unasked;
  QElapsedTimer m_running;
  int m_plugCount = 0;  // answers due after an unplug are dropped
};
