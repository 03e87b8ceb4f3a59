#include "graph/foldersync.h"

#include "platform/durable/durablefile.h"
#include "platform/nativepath.h"

void syncFolder(const QString& folder) {
  syncFolderToDisk(nativePath(folder));
}
