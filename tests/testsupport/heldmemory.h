#pragma once

#include <QByteArray>
#include <QFile>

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

// The memory this test process holds, in kB: the resident set (VmRSS).
// Under AddressSanitizer the resident set grows for a long while with the
// quarantine of freed blocks, so the bytes held allocated are taken there.
#ifdef KELVORAS_ASAN
inline const char* const HeldMemoryMeasure = "allocated";
inline qint64 heldMemoryKb() { return qint64(__sanitizer_get_current_allocated_bytes() / 1024); }
#else
inline const char* const HeldMemoryMeasure = "VmRSS";
inline qint64 heldMemoryKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return -1;
}
#endif
