#pragma once

#include "graph/fileholes.h"

// The holes of a sparse file as the file layer finds them (lseek with
// SEEK_DATA where there is one); where it cannot tell, no hole is known.
class SparseFileHoles : public FileHoles {
public:
  qint64 dataFrom(const FileInFolder& file, qint64 offset) const override;
};
