#pragma once

#include <QByteArray>

// The page at /: one self-contained HTML document (its style and script
// inline, no fonts or files from elsewhere). It holds no facts itself: its
// script fills the readouts, labels, status, outputs and chart from
// /api/now at once and then once per sampling period, and carries the
// page's ?token= on to its own requests. Below 600 px it is one column.
class WebPage {
public:
  static QByteArray html();
};
