/*
 * Chooses how a day file reaches the client: from kept bytes, from a fresh read that is then kept,
 * or as a stream over the open file. The file's identity decides whether kept bytes still hold.
 */
#include "web/dayfilebodies.h"

#include <algorithm>

namespace {
// The bytes of an open file, from its start, as far as its size when opened.
class OpenFileBody final : public BodySource {
public:
  explicit OpenFileBody(std::unique_ptr<FileInFolder> file) : m_file(std::move(file)) {}

  qint64 size() const override { return qint64(m_file->identity().size); }

  QByteArray read(qint64 most) override {
    // For a file of 150000 bytes read by 65536, the pieces are 65536, 65536 and 18928, then empty.
    const qint64 wanted = std::min(most, size() - m_offset);
    if (wanted <= 0) return {};
    QByteArray piece(wanted, Qt::Uninitialized);
    const std::int64_t got = m_file->readAt(std::uint64_t(m_offset), piece.data(), std::size_t(wanted));
    if (got <= 0) return {};
    // A short read moves the offset only by what came, so the next piece continues there.
    piece.truncate(qsizetype(got));
    m_offset += got;
    return piece;
  }

private:
  std::unique_ptr<FileInFolder> m_file;
  qint64 m_offset = 0;
};
}  // namespace

bool DayFileBodies::fill(WebResponse& answer, const QString& day, std::unique_ptr<FileInFolder> file,
                         bool headOnly) {
  const auto cached = std::find_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry& entry) { return entry.day == day; });
  if (cached != m_entries.end() && cached->identity == file->identity()) {
    m_entries.splice(m_entries.begin(), m_entries, cached);
    answer.body = cached->bytes;
    return true;
  }
  if (headOnly || qint64(file->identity().size) > MaxCachedBytes) {
    answer.stream = std::make_shared<OpenFileBody>(std::move(file));
    return true;
  }
  const std::optional<QByteArray> bytes = DayFiles::readAll(*file);
  ++m_reads;
  // A failed read leaves the older entry and the total as they were.
  if (!bytes) return false;
  if (cached != m_entries.end()) {
    // Subtracted first, as erasing destroys the entry.
    m_totalBytes -= cached->bytes.size();
    m_entries.erase(cached);
  }
  // Kept only when read whole: a file cut back meanwhile is read again next time.
  if (qint64(bytes->size()) == qint64(file->identity().size)) {
    m_entries.push_front(Entry{day, file->identity(), *bytes});
    m_totalBytes += bytes->size();
    // The newest entry is at most MaxCachedBytes, well below MaxTotalBytes, so dropping from the
    // back stops before reaching it.
    while (m_totalBytes > MaxTotalBytes) {
      m_totalBytes -= m_entries.back().bytes.size();
      m_entries.pop_back();
    }
  }
  answer.body = *bytes;
  return true;
}
