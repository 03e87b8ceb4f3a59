#pragma once

#include <QDate>
#include <QString>

// The schedule of the program the end-to-end runs start (STime 10): the
// requests of a period go out 0, 2, 4 and 6 s after its V01, and the next
// period's V01 18 s after it.
constexpr int PeriodMs = 18000;
constexpr int V04AfterV01Ms = 6000;

// The day file the program writes today, or `daysFromToday` days later
// (a run may cross midnight), relative to the run's folder.
inline QString dayFile(int daysFromToday = 0) {
  return "ProbeLog/" + QDate::currentDate().addDays(daysFromToday).toString("yyMMdd") + ".txt";
}
