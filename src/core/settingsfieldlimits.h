#pragma once

#include "core/recorditems.h"

// The longest text each field of the two settings windows takes, so that
// whatever a window saves the next start reads back. A settings line is read
// only up to RecordItemReader::MaxLineBytes bytes (its line end not counted);
// a text is written one byte a character between two quotes, the items of a
// line one comma apart. Each line's bytes are shared evenly among its texts.
namespace SettingsFieldLimits {

// The longest of `texts` equally long texts on one line beside `otherBytes`
// bytes of other items.
constexpr int textLength(int texts, int otherBytes) {
  return int((RecordItemReader::MaxLineBytes - otherBytes - (texts - 1)) / texts) - 2;
}

// Basic settings, line 1: STime (at most "7200"), the auto-print time (at
// most "hh:mm" in quotes) and the legend. The legend's line breaks are
// written as CR LF, two bytes each, and count so.
constexpr int STimeBytes = 4;
constexpr int AutoPrintTimeBytes = 5 + 2;
constexpr int LegendBytes = textLength(1, STimeBytes + 1 + AutoPrintTimeBytes + 1);
// Basic settings, line 2: Naziv1..Naziv4.
constexpr int NazivLength = textLength(4, 0);

// Panel settings: every field takes what one of the eight texts of line 2
// (Out1Label..Out8Label) may hold; line 1 (Com, Baud, ID, Naziv) then fits too.
constexpr int PanelFieldLength = textLength(8, 0);

static_assert(LegendBytes == 32752 && NazivLength == 8189 && PanelFieldLength == 4093);

}  // namespace SettingsFieldLimits
