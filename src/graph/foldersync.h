#pragma once

#include <QString>

// Flushes a folder's entries to disk, so that a file just created in it
// survives a power loss. Does nothing where folders cannot be synced.
void syncFolder(const QString& folder);
