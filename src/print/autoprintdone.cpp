/*
 * Holds one flag that changes only in setDone, so doneChanged is emitted for real changes and not
 * for repeated sets.
 */
#include "print/autoprintdone.h"

AutoPrintDone::AutoPrintDone(std::function<void()> createHolder, QObject* parent)
    : QObject(parent), m_createHolder(std::move(createHolder)) {}

bool AutoPrintDone::isAutoPrintDone() {
  m_createHolder();
  return m_done;
}

void AutoPrintDone::setAutoPrintDone() { setDone(true); }

void AutoPrintDone::holderDestroyed() { setDone(false); }

void AutoPrintDone::setDone(bool done) {
  if (done == m_done) return;
  m_done = done;
  emit doneChanged(done);
}
