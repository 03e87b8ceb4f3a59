#include "durable/durablefile.h"

#include <string>

bool appendDurably(DurableFile& file, std::string_view line) {
  const std::optional<std::uint64_t> sizeBefore = file.size();
  if (!sizeBefore) return false;

  std::string bytes;
  if (*sizeBefore > 0) {
    char tail[2] = {0, 0};
    const std::uint64_t tailStart = *sizeBefore >= 2 ? *sizeBefore - 2 : 0;
    const std::size_t tailLength = std::size_t(*sizeBefore - tailStart);
    if (file.readAt(tail, tailLength, tailStart) != tailLength) return false;
    const char last = tail[tailLength - 1];
    // A line cut by a crash gets its line end before the new line; a lone
    // CR is the first half of one.
    if (last == '\r')
      bytes = "\n";
    else if (last != '\n')
      bytes = "\r\n";
  }
  bytes += line;

  const std::optional<std::size_t> written = file.write(bytes);
  if (written == bytes.size() && file.flush()) return true;
  // Nothing of a failed write may stay: a torn line would merge with the
  // next one. Should the cut fail as well, the file no longer ends in a line
  // end, so the next line is still put on a line of its own.
  if (written.value_or(0) > 0) file.truncate(*sizeBefore);
  return false;
}
