#pragma once

#include "graph/fileholes.h"

// The holes of a sparse file as the operating system reports them (lseek
// with SEEK_DATA on Linux); where it cannot tell, no hole is known.
class SparseFileHoles : public FileHoles {
public:
  qint64 dataFrom(QFile& file, qint64 offset) const override;
};
