/*
 * Holds the live view as one page with its style and script inline; the readings come later, by
 * polling. In the script refresh() fetches /api/now, hands the object to show() and sets a timer
 * for its next run only after the answer or failure, so its requests do not overlap. show() fills
 * the elements and stores the object and its arrival time in latest and answeredAt. showAge() runs
 * from show() and once a second, and reads those two to let the ages grow between answers. The
 * script finds elements by id and facts by JSON key, so renaming either needs the same change here
 * and in NowJson.
 */
#include "web/webpage.h"

// The bytes are the same at each call. After a good answer the next poll waits one sampling
// period, such as 18 s, or 10 s when sampling is stopped or has no period; a failure also waits 10
// s, shows the offline bar and leaves the last readings in place. Their ages still grow: a value
// that came with age 7 and currentSeconds 36 is dimmed once more than 29 s pass without an answer,
// though it was sent as current. One sent as not current is dimmed at once, and one with a null
// age stays undimmed.
QByteArray WebPage::html() {
  // The raw string ends at a parenthesis followed by html and a quote, so quotes and brackets in
  // the script need no escaping but that sequence must not occur in it. A fetch can send the token
  // as a header; an image or a link cannot, so withToken() puts it in their query. The chart loads
  // again only when day, line count or width changes, and n makes the address differ as lines are
  // added. Its width goes down to whole hundreds, at least 300: 1078 gives 1000, 250 gives 300.
  // Labels are set through textContent, so markup in them shows as plain text.
  return QByteArrayLiteral(R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>KelvoraS</title>
<style>
body { margin: 0; background: #000; color: #e0e0e0; font: 15px/1.35 system-ui, sans-serif; }
main { max-width: 1100px; margin: 0 auto; padding: 10px; display: grid; gap: 10px; }
header { display: flex; flex-wrap: wrap; justify-content: space-between; gap: 4px 16px; }
h1 { font-size: 18px; margin: 0; }
#lblNaziv { font-weight: bold; }
#lblPoruka { color: #000; background: #e0e0e0; padding: 4px 8px; text-align: center; }
.facts { display: flex; flex-wrap: wrap; gap: 4px 20px; font-size: 14px; }
.readouts { display: grid; grid-template-columns: repeat(4, 1fr); gap: 10px; }
.readout { border: 1px solid #808080; padding: 6px; text-align: center; }
.probe { font-weight: bold; font-size: 13px; text-align: left; }
.temp { font: 40px/1.2 Arial, sans-serif; border: 1px inset #808080; margin: 4px 0; }
.label { font-weight: bold; font-size: 13px; color: #f0f0f0; }
.temp.stale { opacity: 0.4; }
.age { font-size: 12px; color: #ffc060; min-height: 1.35em; }
.outputs { display: grid; grid-template-columns: repeat(4, 1fr); gap: 4px 12px; margin: 0; padding: 0; list-style: none; }
.outputsTitle { font-size: 14px; margin: 0 0 4px; }
.out { font-size: 14px; }
.out::before { content: ""; display: inline-block; width: 0.8em; height: 0.8em; border-radius: 50%;
  margin-right: 6px; vertical-align: -1px; border: 1px solid #808080; background: #303030; }
.out.on::before { background: #00e000; border-color: #00e000; }
.out b { font-weight: bold; }
nav a { color: #80c0ff; }
#chart { width: 100%; height: auto; background: #fff; display: block; }
#offline { background: #ff8080; color: #000; padding: 4px 8px; }
@media (max-width: 599px) {
  .readouts, .outputs { grid-template-columns: 1fr; }
  .temp { font-size: 48px; }
}
</style>
</head>
<body>
<main>
<header><h1 id="program">KelvoraS</h1><span id="lblNaziv">--</span><nav><a id="days" href="/days/">Day files</a></nav></header>
<div id="offline" hidden>No answer from the program.</div>
<div id="lblPoruka">Status:</div>
<div class="facts">
<span>Last reading: <b id="lastReply">--</b></span>
<span>Sampling: <b id="sampling">--</b></span>
<span>Log lines: <b id="lines">--</b></span>
</div>
<section class="readouts">
<div class="readout"><div class="probe">V01:</div><div class="temp" id="lblTemp1">--</div><div class="label" id="lblNaziv1">-</div><div class="age" id="age1"></div></div>
<div class="readout"><div class="probe">V02:</div><div class="temp" id="lblTemp2">--</div><div class="label" id="lblNaziv2">-</div><div class="age" id="age2"></div></div>
<div class="readout"><div class="probe">V03:</div><div class="temp" id="lblTemp3">--</div><div class="label" id="lblNaziv3">-</div><div class="age" id="age3"></div></div>
<div class="readout"><div class="probe">V04:</div><div class="temp" id="lblTemp4">--</div><div class="label" id="lblNaziv4">-</div><div class="age" id="age4"></div></div>
</section>
<section><h2 class="outputsTitle">Outputs:</h2><ul class="outputs" id="frmOutputs"></ul></section>
<img id="chart" alt="Chart of today">
</main>
<script>
"use strict";
const token = new URLSearchParams(location.search).get("token");
const headers = token ? { Authorization: "Bearer " + token } : {};
const byId = (id) => document.getElementById(id);
let chartKey = "";
let latest = null;
let answeredAt = 0;  // performance.now() when latest came

function withToken(url) {
  return token ? url + (url.includes("?") ? "&" : "?") + "token=" + encodeURIComponent(token) : url;
}

function ago(seconds) {
  if (seconds < 90) return Math.max(0, Math.round(seconds)) + " s ago";
  if (seconds < 5400) return Math.round(seconds / 60) + " min ago";
  if (seconds < 172800) return Math.round(seconds / 3600) + " h ago";
  return Math.round(seconds / 86400) + " days ago";
}

// The program tells each age by its own clock when it answers; until the
// next answer they grow by the time since, on the browser's steady clock,
// so a browser whose clock is set otherwise still tells them right.
// A value the program no longer holds current (not read within the last
// two sampling periods, or read before sampling stopped) is dimmed and
// tells its age, each readout by its own.
function showAge() {
  if (!latest) return;
  const since = (performance.now() - answeredAt) / 1000;
  byId("lastReply").textContent = latest.lastReply
      ? latest.lastReply.replace("T", " ") + " (" + ago(latest.lastReplyAge + since) + ")" : "none yet";
  latest.values.forEach((v, i) => {
    const age = v.age == null ? null : v.age + since;
    const stale = age != null && (!v.current || age > latest.currentSeconds);
    byId("lblTemp" + (i + 1)).classList.toggle("stale", stale);
    byId("age" + (i + 1)).textContent = stale ? "read " + ago(age) : "";
  });
}

function show(now) {
  document.title = "KelvoraS: " + now.program;
  byId("program").textContent = "KelvoraS: " + now.program;
  byId("lblNaziv").textContent = now.panelLabel;
  const status = byId("lblPoruka");
  status.textContent = now.status.text;
  status.style.background = now.status.colour;
  byId("sampling").textContent = now.samplingRunning ? "running, every " + now.periodSeconds + " s" : "stopped";
  byId("lines").textContent = now.linesWritten + " written since " + now.countingSince.replace("T", " ") +
      ", " + now.writeFailures + " failed";
  now.values.forEach((v, i) => {
    const temp = byId("lblTemp" + (i + 1));
    temp.textContent = v.readout;
    temp.style.color = v.colour;
    byId("lblNaziv" + (i + 1)).textContent = v.label;
  });
  const outputs = byId("frmOutputs");
  now.outputs.forEach((o) => {
    let state = byId("cmdOut" + o.output);
    if (!state) {
      state = document.createElement("li");
      state.id = "cmdOut" + o.output;
      outputs.appendChild(state);
    }
    state.className = o.on ? "out on" : "out";
    state.textContent = o.label + ": ";
    const word = document.createElement("b");
    word.textContent = o.on ? "ON" : "off";
    state.appendChild(word);
  });
  latest = now;
  answeredAt = performance.now();
  showAge();
  const chart = byId("chart");
  // Drawn no wider than shown, so its texts are never shrunk below their
  // size (a sharper image on a dense screen would shrink them).
  const width = Math.max(300, Math.floor(chart.clientWidth / 100) * 100);
  const key = now.today + "/" + now.linesWritten + "/" + width;
  if (key !== chartKey) {
    chartKey = key;
    chart.src = withToken("/chart.png?day=" + now.today + "&width=" + width + "&n=" + now.linesWritten);
  }
}

async function refresh() {
  let seconds = 10;
  try {
    const answer = await fetch("/api/now", { headers, cache: "no-store" });
    if (!answer.ok) throw new Error(answer.status);
    const now = await answer.json();
    show(now);
    if (now.samplingRunning && now.periodSeconds > 0) seconds = now.periodSeconds;
    byId("offline").hidden = true;
  } catch (e) {
    byId("offline").hidden = false;
  }
  setTimeout(refresh, seconds * 1000);
}
byId("days").href = withToken("/days/");
refresh();
setInterval(showAge, 1000);
</script>
</body>
</html>
)html");
}
