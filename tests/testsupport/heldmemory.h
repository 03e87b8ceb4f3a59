#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#if defined(__SANITIZE_ADDRESS__)
#define KELVORAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVORAS_ASAN 1
#endif
#endif

#ifdef KELVORAS_ASAN
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// The memory figures of a process, for tests and benchmarks: the one reader
// of the kernel's status of a process (Linux).

// The figure named `figure` ("VmRSS", "VmHWM") of /proc/<process>/status, in
// kB; `process` is a process id or "self". -1 where it cannot be read.
inline qint64 statusFigureKb(const QString& process, const QByteArray& figure) {
  QFile status(QStringLiteral("/proc/%1/status").arg(process));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const QByteArray key = figure + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// The highest resident memory of a process so far (VmHWM), in kB; -1 where it
// cannot be read. Unlike getrusage's peak it starts afresh at exec, and
// writing "5" to /proc/self/clear_refs resets it.
inline qint64 peakResidentKb(qint64 pid) { return statusFigureKb(QString::number(pid), "VmHWM"); }
inline qint64 peakResidentKb() { return statusFigureKb(QStringLiteral("self"), "VmHWM"); }

// The memory this process holds, in kB: the resident set (VmRSS). Under
// AddressSanitizer the resident set grows for a long while with the
// quarantine of freed blocks, so the bytes held allocated are taken there.
#ifdef KELVORAS_ASAN
inline const char* const HeldMemoryMeasure = "allocated";
inline qint64 heldMemoryKb() { return qint64(__sanitizer_get_current_allocated_bytes() / 1024); }
#else
inline const char* const HeldMemoryMeasure = "VmRSS";
inline qint64 heldMemoryKb() { return statusFigureKb(QStringLiteral("self"), "VmRSS"); }
#endif
