#pragma once

#include "web/chartpainter.h"
#include "web/dayfiles.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <list>
#include <optional>

class HeldRows;

// The chart images of day files, drawn at most once per change of the day
// file and width, and kept in a small cache (the latest MaxImages). Widths
// are taken in steps within limits, so clients cannot ask for a new image
// per pixel. Drawing runs on the event loop that also samples: requests
// that come together (a reload, a second tab, several clients) are drawn in
// turn, up to MaxDrawsTogether at once; over time a new image is drawn at
// most once per MinDrawGapMs, so a burst holds the loop for a few draws and
// a steady stream of requests takes a small share of it. Past that a request gets the image drawn before the
// day file changed, or is told to retry.
class ChartImages {
public:
  static constexpr int MinWidth = 300;
  static constexpr int MaxWidth = 2000;
  static constexpr int WidthStep = 100;
  static constexpr int DefaultWidth = 800;
  static constexpr int MaxImages = 16;
  static constexpr qint64 MinDrawGapMs = 100;
  static constexpr int MaxDrawsTogether = 8;
  // The most drawing time owed: as many gaps as draws may come together.
  static constexpr qint64 DrawWindowMs = MaxDrawsTogether * MinDrawGapMs;

  enum class Outcome { Image, NoDayFile, Busy };
  struct Result {
    Outcome outcome;
    QByteArray png;
  };

  // monotonicMs: a clock in milliseconds that never goes back. held: rows
  // the program holds, taken instead of reading a day file in the same state.
  ChartImages(const DayFiles& days, ChartPainter& painter, std::function<qint64()> monotonicMs,
              const HeldRows* held = nullptr);

  Result png(const QString& day, int width, const std::array<QString, 4>& labels);

  // The width an image is drawn at for a requested width.
  static int widthFor(int requested);

private:
  // The rows of an open day file: those held when it is the file held, in
  // the same state; else read from it. Nothing when it cannot be read.
  std::optional<GrafData> rowsOf(const FileInFolder& file) const;

  struct Image {
    QString day;
    int width;
    ChartCaption caption;
    DayFiles::Stamp stamp;
    QByteArray png;
  };

  const DayFiles& m_days;
  ChartPainter& m_painter;
  std::function<qint64()> m_monotonicMs;
  const HeldRows* m_held;
  std::list<Image> m_images;  // the latest used first
  // Whether a new image may be drawn now: each draw is paid for by a gap of
  // MinDrawGapMs, and draws not yet paid for may come to MaxDrawsTogether.
  bool mayDraw(qint64 nowMs) const;

  std::optional<qint64> m_drawsPaidMs;  // when the draws so far are paid for; none before the first
};
