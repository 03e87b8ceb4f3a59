#include "graph/heldday.h"

#include "graph/cautodata4p.h"
#include "graph/dailylog.h"

namespace {
// Appends noted past this without a load (a view that is never refreshed)
// are dropped, and the next load reads the file.
constexpr std::size_t MostAppendsNoted = 1024;

bool sameFile(const FileIdentity& a, const FileIdentity& b) { return a.volume == b.volume && a.index == b.index; }
}  // namespace

void HeldDay::appended(const LogWrite& write) {
  if (!m_held || write.logFile != m_held->path) return;
  if (!write.lineWritten || !write.before || !write.after || m_appends.size() == MostAppendsNoted) {
    // Nothing tells what the file holds now: the next load reads it.
    m_held.reset();
    m_appends.clear();
    return;
  }
  m_appends.push_back({*write.before, *write.after, write.line});
}

bool HeldDay::catchUp(const FileIdentity& now) {
  Held& held = *m_held;
  FileIdentity version = held.version;
  bool endsAtLineStart = held.endsAtLineStart;
  for (const Append& append : m_appends) {
    const bool justThisLine = append.before == version && endsAtLineStart && sameFile(append.after, version) &&
                              append.after.size == version.size + std::uint64_t(append.line.size());
    if (!justThisLine) return false;
    version = append.after;
    endsAtLineStart = append.line.endsWith('\n');
  }
  if (!(now == version)) return false;
  if (!m_appends.empty()) {
    GrafData rows = held.rows;
    QByteArray lines;
    for (const Append& append : m_appends) lines += append.line;
    CAutoData4P::appendLines(rows, lines, held.colCount);
    held.rows = rows;
    held.version = version;
    held.endsAtLineStart = endsAtLineStart;
    m_appends.clear();
  }
  return true;
}

GrafData HeldDay::GetGraf1(const QString& path, int colCount) {
  // Opened every time, so that the identity is that of the file now at the
  // name, taken from the open file itself.
  const std::unique_ptr<FileInFolder> file = CAutoData4P::open(path);
  const FileIdentity before = file->identity();
  if (m_held && m_held->path == path && m_held->colCount == colCount && catchUp(before))
    return m_held->rows;
  m_held.reset();
  m_appends.clear();
  const CAutoData4P::FileRows read = CAutoData4P(m_holes).readRows(*file, colCount);
  // Held only when nothing changed the file while it was read.
  const std::optional<FileIdentity> after = file->identityNow();
  if (after && before == *after && std::uint64_t(read.bytes) == after->size)
    m_held = Held{path, colCount, *after, read.rows, read.endsAtLineStart};
  return read.rows;
}

std::optional<GrafData> HeldDay::rowsOf(const FileIdentity& version, int colCount) const {
  if (!m_held || !m_appends.empty() || !(m_held->version == version) || m_held->colCount != colCount)
    return std::nullopt;
  return m_held->rows;
}
