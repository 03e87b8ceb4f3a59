/*
 * Answers a request for a day's chart from a short list of kept images, or draws a new one. The
 * day file is opened first, so a day whose file is gone gets no image even if one is kept. Only
 * when the file's identity differs from the kept image's are the drawing allowance checked, the
 * rows fetched and the chart painted.
 */
#include "web/chartimages.h"

#include "graph/cautodata4p.h"
#include "graph/heldrows.h"
#include "web/chartpainter.h"

#include <algorithm>

namespace {
constexpr int ValueColumns = 4;
}  // namespace

ChartImages::ChartImages(const DayFiles& days, ChartPainter& painter,
                         std::function<qint64()> monotonicMs, const HeldRows* held)
    : m_days(days), m_painter(painter), m_monotonicMs(std::move(monotonicMs)), m_held(held) {}

std::optional<GrafData> ChartImages::rowsOf(const FileInFolder& file) const {
  if (m_held) {
    if (std::optional<GrafData> held = m_held->rowsOf(file.identity(), ValueColumns)) return held;
  }
  // The bytes as far as the size when opened: a line appended meanwhile
  // makes the next request draw again rather than keep a stale image.
  const std::optional<QByteArray> bytes = DayFiles::readAll(file);
  if (!bytes) return std::nullopt;
  return CAutoData4P::parse(*bytes, ValueColumns);
}

bool ChartImages::mayDraw(qint64 nowMs) const {
  // With eight draws at time 0 the paid time reaches 800: a ninth is refused at 0, allowed at 1.
  return !m_drawsPaidMs || *m_drawsPaidMs - nowMs < DrawWindowMs;
}

int ChartImages::widthFor(int requested) {
  const int clamped = std::clamp(requested, MinWidth, MaxWidth);
  // Nearest step, halves up: 849 gives 800, 850 gives 900.
  return (clamped + WidthStep / 2) / WidthStep * WidthStep;
}

ChartImages::Result ChartImages::png(const QString& day, int width, const std::array<QString, 4>& labels) {
  width = widthFor(width);
  const ChartCaption caption{DayFiles::dateOf(day), labels};
  const std::unique_ptr<FileInFolder> file = m_days.open(day);
  if (!file) return {Outcome::NoDayFile, {}};
  const DayFiles::Stamp stamp = file->identity();

  const auto cached = std::find_if(m_images.begin(), m_images.end(), [&](const Image& image) {
    return image.day == day && image.width == width && image.caption == caption;
  });
  if (cached != m_images.end()) {
    // Splicing moves the node without invalidating the iterator, so cached stays usable below.
    m_images.splice(m_images.begin(), m_images, cached);
    if (cached->stamp == stamp) return {Outcome::Image, cached->png};
  }

  if (!mayDraw(m_monotonicMs())) {
    if (cached != m_images.end()) return {Outcome::Image, cached->png};
    return {Outcome::Busy, {}};
  }
  const std::optional<GrafData> rows = rowsOf(*file);
  if (!rows) return {Outcome::NoDayFile, {}};
  Image image{day, width, caption, stamp, m_painter.png(*rows, width, caption)};
  const qint64 drawnMs = m_monotonicMs();
  // Read after drawing, so a slow draw is still followed by its gap; idle time earns no extra
  // draws.
  m_drawsPaidMs = std::max(m_drawsPaidMs.value_or(drawnMs), drawnMs) + MinDrawGapMs;
  if (cached != m_images.end()) m_images.erase(cached);
  m_images.push_front(image);
  if (int(m_images.size()) > MaxImages) m_images.pop_back();
  return {Outcome::Image, image.png};
}
