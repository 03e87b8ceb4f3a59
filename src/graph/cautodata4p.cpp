/*
 * Hands log bytes and opened files to a LogReader made for the wanted column count, and reports
 * failures as GrafReadError with a short reason. A caller passes the file from open to readRows;
 * bytes that come later go to appendLines, which keeps the single empty row last.
 */
#include "graph/cautodata4p.h"

#include "durable/fileinfolder.h"
#include "durable/nativepath.h"
#include "graph/grafreaderror.h"

#include <limits>

namespace {
// What is wrong with a log file that does not open, in the operator's words.
const char* problemOf(FileInFolder::Refusal refusal) {
  switch (refusal) {
    case FileInFolder::Refusal::Missing: return "no such file";
    case FileInFolder::Refusal::Link: return "a link, not a regular file";
    case FileInFolder::Refusal::Folder: return "a folder, not a regular file";
    case FileInFolder::Refusal::Pipe: return "a pipe, not a regular file";
    case FileInFolder::Refusal::Device: return "a device, not a regular file";
    case FileInFolder::Refusal::OtherKind: return "not a regular file";
    case FileInFolder::Refusal::TooLarge: return "too large";
    case FileInFolder::Refusal::Unopenable: break;
  }
  return "cannot be opened";
}
}  // namespace

GrafData CAutoData4P::parse(QByteArrayView bytes, int colCount) {
  if (colCount < 0) throw GrafReadError("negative column count");
  return LogReader(colCount).readLog(bytes);
}

void CAutoData4P::appendLines(GrafData& rows, QByteArrayView bytes, int colCount) {
  if (rows.isEmpty()) {
    // The empty matrix may lack the columns, so one with colCount columns and no rows takes its
    // place.
    rows = GrafData(0, colCount);
  } else {
    // The closing empty row goes first, or it would end up between old and new rows: 3 data rows
    // and the empty one, plus 2 new lines, give 5 data rows and a new empty one.
    rows.removeLastRow();
  }
  LogReader(colCount).readLines(bytes.data(), bytes.data() + bytes.size(), rows);
  if (rows.isEmpty()) {
    rows = GrafData();
  } else {
    LogReader::appendEmptyRow(rows);
  }
}

std::unique_ptr<FileInFolder> CAutoData4P::open(const QString& path) {
  // The folder and the entry apart: the entry is opened within its folder,
  // never through a link, never waiting on a pipe or a device.
  const std::filesystem::path native = nativePath(path);
  // A bare file name has no parent path, so it is looked for in the current folder.
  const std::filesystem::path folder = native.has_parent_path() ? native.parent_path() : std::filesystem::path(".");
  FileInFolder::Refusal refusal = FileInFolder::Refusal::Unopenable;
  // The largest 64-bit value as size limit means that no real file is refused for its length.
  std::unique_ptr<FileInFolder> file =
      FileInFolder::open(folder, native.filename(), std::numeric_limits<std::uint64_t>::max(), &refusal);
  if (!file) throw GrafReadError(problemOf(refusal));
  return file;
}

CAutoData4P::FileRows CAutoData4P::readRows(const FileInFolder& file, int colCount) const {
  if (colCount < 0) throw GrafReadError("negative column count");
  return LogReader(colCount).readFile(file, m_holes);
}
