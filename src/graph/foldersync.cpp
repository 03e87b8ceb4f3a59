/*
 * Turns a Qt folder path into a native one for syncFolderToDisk.
 */
#include "graph/foldersync.h"

#include "durable/durablefile.h"
#include "durable/nativepath.h"

void syncFolder(const QString& folder) {
  syncFolderToDisk(nativePath(folder));
}
