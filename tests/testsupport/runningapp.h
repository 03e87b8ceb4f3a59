#pragma once

#include "testsupport/programfixture.h"
#include "testsupport/waituntil.h"

#include <gtest/gtest.h>

// The whole program on the offscreen platform, on Qt's parts but the boxes
// and the screen a test gives, for tests of how its windows work together.
class RunningApp : public ::testing::Test, protected ProgramFixture {
protected:
  // dialogs: the boxes' answers; Qt's own boxes when none are given.
  // screenArea: the screen's area for windows; the offscreen screen's when empty.
  void start(Dialogs* dialogs = nullptr, const QRect& screenArea = QRect()) {
    ProgramFixture::start({.dialogs = dialogs, .screenArea = screenArea});
    frame().setAttribute(Qt::WA_QuitOnClose, false);  // a close that goes through must not end the tests
  }
  // Before the parts a test fixture holds go.
  void TearDown() override { stop(); }
};
