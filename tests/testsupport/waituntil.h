#pragma once

#include <functional>

// Handles events until the condition holds or the time-out passes; true when
// it holds. The condition is checked between rounds of events, so it may also
// look at things that raise no event here (a file, another process's output).
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

// Deletes now what was left to the event loop to delete (deleteLater, a
// window closed with Qt::WA_DeleteOnClose).
void flushDeletes();
