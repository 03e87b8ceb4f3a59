#pragma once

#include <QString>

// The child process that opens one saved file into the charts and prints
// "milliseconds processor-milliseconds baseline-MB peak-MB".
bool isOpenSavedChild(int argc, char** argv);
int runOpenSavedChild(const QString& path);
