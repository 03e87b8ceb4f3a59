#pragma once

#include "web/webfacts.h"

#include <QByteArray>

// /api/now: the facts as one JSON object. Colours are CSS colours
// ("#rrggbb"); a value is null until its channel has replied; times are
// local ISO 8601 text and seconds since 1970.
//
// {"program":"Probe","version":"1.0.0","panelLabel":"Panel1 label:",
//  "values":[{"probe":"V01","label":"MyLabel1:","value":21.5,
//             "readout":"21.5","colour":"#ff0000"}, ...],
//  "status":{"text":"Waiting for comm...","colour":"#c0ffc0","linkUp":true},
//  "lastReply":"2024-03-05T09:07:12","lastReplyEpoch":1709626032,
//  "samplingRunning":true,"sTime":10,"periodSeconds":18,
//  "outputs":[{"output":1,"label":"LabelOut1","on":false}, ...],
//  "linesWritten":3,"writeFailures":0,"today":"240305"}
class NowJson {
public:
  // The readouts' text colours on the panel window, V01..V04.
  static constexpr BgrColour ReadoutColours[4] = {0x0000FF, 0xFFFF00, 0x00FFFF, 0x00FF00};

  static QByteArray of(const WebFacts& facts);
  static QString cssColour(BgrColour colour);
};
