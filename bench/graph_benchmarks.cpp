// The costs of the log and the graph: the live refresh after every log line
// (a day of 10-second periods and a day of a million lines), the log reader
// beside a plain read of the same bytes, and opening a million-line file
// into the chart (each in a child process, for its peak memory).

#include "graph_benchmarks.h"

#include "core/clock.h"
#include "core/dialogs.h"
#include "graph/heldday.h"
#include "graph/chartlook.h"
#include "graph/dailylog.h"
#include "graph/graphview.h"
#include "graph/logreader.h"
#include "platform/chartwidget.h"
#include "testsupport/heldmemory.h"
#include "ui/printview.h"
#include "ui/twips.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <vector>

namespace {

const QString OpenSavedSwitch = QStringLiteral("--open-saved");
const QString LiveRefreshSwitch = QStringLiteral("--live-refresh");
const QString WriteLogSwitch = QStringLiteral("--write-log");
const QString TimeReadSwitch = QStringLiteral("--time-read");

class FixedClock : public Clock {
public:
  QDateTime now() const override { return QDateTime(QDate(2024, 3, 5), QTime(23, 59, 50)); }
};

// Answers the open dialog with one file.
class FileDialogs : public Dialogs {
public:
  explicit FileDialogs(QString file) : m_file(std::move(file)) {}
  bool askYesNo(const QString&, const QString&) override { return false; }
  void warn(const QString&, const QString&) override {}
  QString openFile(const QString&, const QString&, const QString&) override { return m_file; }
  bool choosePrinter() override { return false; }

private:
  QString m_file;
};

// A day of lines as the daily log writes them: six a minute, values that
// wander like probes do.
QByteArray logBytes(int lines) {
  QByteArray bytes;
  bytes.reserve(qsizetype(lines) * 32);
  for (int i = 0; i < lines; ++i) {
    const int minute = i / 6;
    const double a = 21.0 + 4.0 * std::sin(i / 700.0);
    const double b = 22.5 + 3.0 * std::cos(i / 450.0);
    const double d = 19.25 + (i % 97) / 100.0;
    bytes += QStringLiteral("\"%1:%2\",%3,%4,0,%5\r\n")
                 .arg(minute / 60 % 24, 2, 10, QChar('0'))
                 .arg(minute % 60, 2, 10, QChar('0'))
                 .arg(a, 0, 'g', 4)
                 .arg(b, 0, 'g', 4)
                 .arg(d, 0, 'g', 4)
                 .toLatin1();
  }
  return bytes;
}

// Log files of the given lengths, made once for the whole run.
const QString& logFile(int lines) {
  static QTemporaryDir dir;
  static std::map<int, QString> files;
  auto& path = files[lines];
  if (path.isEmpty()) {
    path = dir.filePath(QStringLiteral("log%1.txt").arg(lines));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(logBytes(lines)) < 0) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
  }
  return path;
}

// The two charts at their sizes in the windows: the graph window's chart and
// the print view's.
struct Charts {
  Charts() : screen(ChartLook::screen()), print(ChartLook::print()) {
    screen.resize(twips(19305), twips(8205));
    print.resize(twips(15435), twips(11295));
    screen.show();
    print.show();
  }
  ChartWidget screen;
  ChartWidget print;
};

// The process's peak resident memory. Linux keeps ru_maxrss across exec, so a
// child started from a big benchmark process would report the parent's
// peak; the memory map's own high-water mark (VmHWM) starts afresh. Where
// there is no /proc, getrusage's figure is all there is.
double peakRssMb() {
  const qint64 peakKb = peakResidentKb();
  if (peakKb >= 0) return double(peakKb) / 1024.0;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double processorMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One iteration run as a child of this program, which prints one line of
// `count` numbers, the first its time in milliseconds: those numbers, or
// nothing when the child failed (the benchmark is then skipped).
std::optional<QList<double>> childIteration(benchmark::State& state, const QStringList& arguments, int count) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), arguments);
  child.waitForFinished(300000);
  const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
  if (child.exitCode() != 0 || words.size() != count) {
    state.SkipWithError("the child process failed");
    return std::nullopt;
  }
  QList<double> figures;
  for (const QByteArray& word : words) figures.append(word.toDouble());
  state.SetIterationTime(figures[0] / 1000.0);
  return figures;
}

// The sampling periods of a day as the program lives them, in a fresh
// process (for its peak memory): the day file of `lines` lines, a first
// period that loads it, then `periods` periods each appending its line
// through the daily log, wired to the graph view as the application wires
// it, and drawing what the event loop draws then. The print view is hidden,
// as it is but while a page is printed. Figures: the wall time and the
// processor time (child_cpu) per period, the processor time of the first
// period, and the child's peak memory.
void BM_LiveRefresh(benchmark::State& state) {
  const int lines = int(state.range(0));
  const int periods = int(state.range(1));
  const QString& day = logFile(lines - 1);
  std::optional<QList<double>> figures;
  for (auto _ : state) {
    figures = childIteration(state, {LiveRefreshSwitch, day, QString::number(lines), QString::number(periods)}, 5);
    if (!figures) break;
  }
  if (!figures) return;
  state.counters["child_cpu_ms"] = (*figures)[1];  // per period
  state.counters["first_load_cpu_ms"] = (*figures)[2];
  state.counters["baseline_rss_MB"] = (*figures)[3];
  state.counters["peak_rss_MB"] = (*figures)[4];
}
BENCHMARK(BM_LiveRefresh)->Args({8640, 40})->Args({1000000, 10})->Unit(benchmark::kMillisecond)
    ->Repetitions(3)->Iterations(1)->ReportAggregatesOnly(true)->UseManualTime();

void BM_GetGraf1(benchmark::State& state) {
  const QString& path = logFile(int(state.range(0)));
  GrafData rows;
  for (auto _ : state) {
    rows = HeldDay().GetGraf1(path, 4);
    benchmark::DoNotOptimize(rows);
  }
  state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
  state.counters["rows"] = rows.rowCount();
}
BENCHMARK(BM_GetGraf1)->Arg(8640)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->Repetitions(7)->ReportAggregatesOnly(true)->UseRealTime();

// A file of 16 MB of blank lines with one data row: its read, and the memory
// the matrix it leaves keeps (reserved from the file's size at the shortest
// record line, then given back).
void BM_BlankLines(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("blank.txt"));
  {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(logBytes(1) + QByteArray(16 << 20, '\n') + logBytes(1));
  }
  GrafData rows;
  for (auto _ : state) {
    rows = GrafData();
    rows = HeldDay().GetGraf1(path, 4);
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = rows.rowCount();
  state.counters["matrix_bytes"] = double(rows.reservedBytes());
}
BENCHMARK(BM_BlankLines)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
    ->UseRealTime();

// A day file that begins with a 1 GB line of zero bytes (a sparse file):
// one pass of reading through the reader's buffer, at the speed of a plain
// read of those bytes.
void BM_SparseLine(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("sparse.txt"));
  constexpr qint64 SparseBytes = qint64(1) << 30;
  {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.resize(SparseBytes);
    file.seek(SparseBytes);
    file.write("\r\n" + logBytes(2));
  }
  GrafData rows;
  for (auto _ : state) {
    rows = HeldDay().GetGraf1(path, 4);
    benchmark::DoNotOptimize(rows);
  }
  state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
  state.counters["rows"] = rows.rowCount();
}
BENCHMARK(BM_SparseLine)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)
    ->UseRealTime();

// The lines of a million-line log in memory into rows: the common shape read
// at once (0) against every line read by the rules (1).
void BM_ScanLines(benchmark::State& state) {
  static const QByteArray bytes = logBytes(1000000);
  const auto reading = state.range(0) == 0 ? LogReader::Reading::Fast
                                           : LogReader::Reading::ByRulesOnly;
  int rows = 0;
  for (auto _ : state) {
    GrafData matrix(0, 4);
    matrix.reserve(1000000, 0);
    LogReader(4, reading).readLines(bytes.constData(), bytes.constData() + bytes.size(), matrix);
    rows = matrix.rowCount();
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
  state.counters["rows"] = rows;
}
BENCHMARK(BM_ScanLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(7)
    ->ReportAggregatesOnly(true)->UseRealTime();

// The same file's bytes read and nothing else, in chunks through one buffer
// as the log reader reads them (a fresh buffer of the whole file each time
// would time the allocator's page faults too, which vary with what ran
// before).
void BM_ReadBytes(benchmark::State& state) {
  const QString& path = logFile(int(state.range(0)));
  QByteArray buffer(1 << 20, Qt::Uninitialized);
  for (auto _ : state) {
    QFile file(path);
    file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    while (file.read(buffer.data(), buffer.size()) > 0) benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_ReadBytes)->Arg(8640)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->Repetitions(7)->ReportAggregatesOnly(true)->UseRealTime();

// The same file read line by line and nothing else, as a plain line reader
// without the fields would.
void BM_ReadLines(benchmark::State& state) {
  const QString& path = logFile(int(state.range(0)));
  qint64 lines = 0;
  for (auto _ : state) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    lines = 0;
    while (!file.atEnd()) {
      benchmark::DoNotOptimize(file.readLine());
      ++lines;
    }
  }
  state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
  state.counters["rows"] = double(lines);
}
BENCHMARK(BM_ReadLines)->Arg(8640)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->Repetitions(7)->ReportAggregatesOnly(true)->UseRealTime();

// Opening a saved file of a million lines through the open dialog until both
// charts are drawn, each time in a fresh process so its peak memory is that
// of the opening alone.
void BM_OpenSaved(benchmark::State& state) {
  const QString& path = logFile(int(state.range(0)));
  std::optional<QList<double>> figures;
  for (auto _ : state) {
    figures = childIteration(state, {OpenSavedSwitch, path}, 4);
    if (!figures) break;
  }
  if (!figures) return;
  state.counters["child_cpu_ms"] = (*figures)[1];
  state.counters["baseline_rss_MB"] = (*figures)[2];
  state.counters["peak_rss_MB"] = (*figures)[3];
}
BENCHMARK(BM_OpenSaved)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(3)
    ->Iterations(1)->ReportAggregatesOnly(true)->UseManualTime();

}  // namespace

namespace {

int runOpenSavedChild(const QString& path) {
  Charts charts;
  FileDialogs dialogs(path);
  GraphView view(charts.screen, charts.print, dialogs);
  QCoreApplication::processEvents();
  const double baseline = peakRssMb();

  QElapsedTimer timer;
  timer.start();
  const double cpuStart = processorMs();
  view.C_GrafUpias();
  charts.screen.replot();
  charts.print.replot();
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  const double cpuMs = processorMs() - cpuStart;
  if (charts.screen.rowCount() < 2) return 1;
  std::printf("%.3f %.3f %.1f %.1f\n", ms, cpuMs, baseline, peakRssMb());
  return 0;
}

// Prints "wall-ms-per-period processor-ms-per-period first-load-processor-ms
// baseline-MB peak-MB".
int runLiveRefreshChild(const QString& day, int lines, int periods) {
  QTemporaryDir dir;
  const ProgramLocation location(dir.path(), QStringLiteral("Probe"));
  QDir().mkdir(location.logFolder());
  if (!QFile::copy(day, location.logFolder() + QStringLiteral("/240305.txt"))) return 1;
  ChartWidget screen(ChartLook::screen());
  screen.resize(twips(19305), twips(8205));
  screen.show();
  PrintView print;
  FileDialogs dialogs{QString()};
  GraphView view(screen, print.chtPrintGraf1(), dialogs);
  FixedClock clock;
  DailyLog log(location, clock);
  // The application's wiring of the daily log to the graph view.
  QObject::connect(&log, &DailyLog::logWritten, &view, &GraphView::followLog);
  QCoreApplication::processEvents();
  const double baseline = peakRssMb();
  const std::array<float, 4> temp{21.37f, 22.5f, 0.0f, 19.25f};
  const auto period = [&] {
    log.WriteLog(temp);
    QCoreApplication::processEvents();  // the queued replots
  };

  double cpuStart = processorMs();
  period();
  const double firstLoadMs = processorMs() - cpuStart;
  QElapsedTimer timer;
  timer.start();
  cpuStart = processorMs();
  for (int p = 0; p < periods; ++p) period();
  const double cpuMs = processorMs() - cpuStart;
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  // A row a line of the file, and the empty row.
  if (screen.rowCount() != lines + periods + 1) return 1;
  std::printf("%.3f %.3f %.3f %.1f %.1f\n", ms / periods, cpuMs / periods, firstLoadMs, baseline, peakRssMb());
  return 0;
}

// Writes the log the benchmarks read, of `lines` lines, to path: for tools
// outside this program that read the same file.
int runWriteLog(const QString& path, int lines) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(logBytes(lines)) >= 0 ? 0 : 1;
}

// Prints the median milliseconds of `repeats` reads of the log at path by
// GetGraf1, as BM_GetGraf1 reads its file.
int runTimeRead(const QString& path, int repeats) {
  GrafData rows;
  std::vector<double> ms;
  for (int i = 0; i < repeats; ++i) {
    QElapsedTimer timer;
    timer.start();
    rows = HeldDay().GetGraf1(path, 4);
    ms.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  if (ms.empty() || rows.rowCount() < 2) return 1;
  std::sort(ms.begin(), ms.end());
  std::printf("%.3f\n", ms[ms.size() / 2]);
  return 0;
}

}  // namespace

std::optional<int> runChild(int argc, char** argv) {
  const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  if (argc == 3 && which == OpenSavedSwitch) return runOpenSavedChild(QString::fromLocal8Bit(argv[2]));
  if (argc == 4 && which == WriteLogSwitch)
    return runWriteLog(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt());
  if (argc == 4 && which == TimeReadSwitch)
    return runTimeRead(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt());
  if (argc == 5 && which == LiveRefreshSwitch)
    return runLiveRefreshChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt(),
                               QString::fromLocal8Bit(argv[4]).toInt());
  return std::nullopt;
}
