#include "web/daylist.h"

QByteArray DayList::html(const QStringList& days, const QByteArray& tokenQuery) {
  QByteArray page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>Day files</title></head>\n<body>\n<h1>Day files</h1>\n<ul>\n";
  // Day names are six digits: nothing in them needs escaping.
  for (auto day = days.crbegin(); day != days.crend(); ++day) {
    const QByteArray name = day->toLatin1() + ".txt";
    page += "<li><a href=\"/days/" + name + tokenQuery + "\">" + name + "</a></li>\n";
  }
  page += "</ul>\n</body>\n</html>\n";
  return page;
}
