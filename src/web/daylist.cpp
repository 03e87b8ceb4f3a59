/*
 * Turns a listing of day files into an HTML table and keeps the finished page until the listing
 * differs. html() compares the days given with those kept, drops the pages when they differ, then
 * finds the page by its token query or has make() build it. make() walks the list from its end, so
 * the days must come oldest first for the newest to stand on top.
 */
#include "web/daylist.h"

// Units are decimal and kB rounds half up: 1499 gives (1499 + 500) / 1000 = 1 kB, 1500 gives 2 kB.
QByteArray DayList::sizeOf(qint64 bytes) {
  if (bytes < 1000) return QByteArray::number(bytes) + " B";
  if (bytes < 1000 * 1000) return QByteArray::number((bytes + 500) / 1000) + " kB";
  return QByteArray::number(double(bytes) / 1e6, 'f', 1) + " MB";
}

QByteArray DayList::html(const QList<DayFiles::Day>& days, const QByteArray& tokenQuery) {
  // The same listing shares its list with the one kept, which makes the
  // comparison one of pointers; a listing made again compares day by day.
  if (days != m_days) {
    m_days = days;
    // Pages are keyed by token query alone, so one made of the old days would still be found if it
    // stayed.
    m_pages.clear();
  }
  auto page = m_pages.find(tokenQuery);
  if (page == m_pages.end()) {
    page = m_pages.insert(tokenQuery, make(days, tokenQuery));
    ++m_made;
  }
  return *page;
}

QByteArray DayList::make(const QList<DayFiles::Day>& days, const QByteArray& tokenQuery) {
  // The chart link already has its "?day=", so "?token=x" has to follow there as "&token=x".
  const QByteArray tokenAnd = tokenQuery.isEmpty() ? QByteArray() : "&" + tokenQuery.mid(1);
  QByteArray page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>Day files</title>\n<style>\n"
      "body { margin: 0; background: #000; color: #e0e0e0; font: 15px/1.4 system-ui, sans-serif; }\n"
      "main { max-width: 640px; margin: 0 auto; padding: 10px; }\n"
      "h1 { font-size: 18px; } a { color: #80c0ff; }\n"
      "table { border-collapse: collapse; width: 100%; }\n"
      "td, th { padding: 4px 8px; text-align: left; border-bottom: 1px solid #303030; }\n"
      "td.size { text-align: right; }\n"
      "</style></head>\n<body>\n<main>\n<p><a href=\"/" + tokenQuery + "\">Now</a></p>\n"
      "<h1>Day files</h1>\n<table>\n<tr><th>Day</th><th>Size</th><th>Chart</th><th>File</th></tr>\n";
  page.reserve(page.size() + days.size() * 200);
  // Day names are six digits: nothing in them needs escaping.
  for (auto day = days.crbegin(); day != days.crend(); ++day) {
    const QByteArray name = day->day.toLatin1();
    page += "<tr><td>" + DayFiles::dateOf(day->day).toLatin1() + "</td><td class=\"size\">" + sizeOf(day->size) +
            "</td><td><a href=\"/chart.png?day=" + name + tokenAnd + "\">chart</a></td><td><a href=\"/days/" +
            name + ".txt" + tokenQuery + "\">" + name + ".txt</a></td></tr>\n";
  }
  page += "</table>\n</main>\n</body>\n</html>\n";
  return page;
}
