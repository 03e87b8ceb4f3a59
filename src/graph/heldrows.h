#pragma once

#include "core/grafdata.h"
#include "durable/fileinfolder.h"

#include <optional>

// The rows of a log file that the program holds in memory, for whoever
// would otherwise read the same file again.
class HeldRows {
public:
  virtual ~HeldRows() = default;
  // The rows of the file in the state `version` names, as
  // CAutoData4P::parse gives them for its bytes with colCount value
  // columns; nothing when that file in that state is not held.
  virtual std::optional<GrafData> rowsOf(const FileIdentity& version, int colCount) const = 0;
};
