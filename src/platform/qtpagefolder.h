#pragma once

#include "print/pagefolder.h"

// Pages kept in a folder of the file system. Each page is written into a
// temporary file created exclusively in the page's own folder (so never
// through a link), flushed to disk, and only then renamed to its name by a
// rename that replaces nothing; a failure anywhere removes the temporary
// file, so a page file is either whole or not there.
class QtPageFolder : public PageFolder {
public:
  Outcome keep(const QString& path, const QByteArray& page) override;
};
