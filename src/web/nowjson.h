#pragma once

#include "web/webfacts.h"

#include <QByteArray>

// /api/now: the facts as one JSON object. Colours are CSS colours
// ("#rrggbb"); a value and its age are null until its channel has replied;
// times are local ISO 8601 text and seconds since 1970. Ages are seconds
// by the program's clock, so a browser whose clock differs still tells
// them right; a value is "current" while read within the last
// "currentSeconds" (two sampling periods, 0 while sampling is stopped).
//
// {"program":"Probe","version":"1.0.0","panelLabel":"Panel1 label:",
//  "values":[{"probe":"V01","label":"MyLabel1:","value":21.5,
//             "readout":"21.5","colour":"#ff0000","age":7,"current":true}, ...],
//  "status":{"text":"Waiting for comm...","colour":"#c0ffc0","linkUp":true},
//  "lastReply":"2024-03-05T09:07:12","lastReplyEpoch":1709626032,"lastReplyAge":1,
//  "samplingRunning":true,"sTime":10,"periodSeconds":18,"currentSeconds":36,
//  "outputs":[{"output":1,"label":"LabelOut1","on":false}, ...],
//  "linesWritten":3,"writeFailures":0,"today":"240305"}
class NowJson {
public:
  // The readouts' text colours on the panel window, V01..V04.
  static constexpr BgrColour ReadoutColours[4] = {0x0000FF, 0xFFFF00, 0x00FFFF, 0x00FF00};

  static QByteArray of(const WebFacts& facts);
  static QString cssColour(BgrColour colour);
};
