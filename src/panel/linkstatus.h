#pragma once

#include "core/colours.h"

#include <QMetaType>
#include <QString>

// What the link last went through, as the panel window's status line
// lblPoruka tells it.
enum class LinkState {
  Idle,               // nothing yet since the panel settings were loaded
  Requesting,         // a value request went out
  Answered,           // a line of two or more characters came back
  Unreadable,         // a line that could not be read as a value, or too long to read
  NoAnswer,           // no line within TimerCom's time
  PortError,          // the port could not be opened, or a request found it closed
  OutputRefused,      // an output command could not be handed to the port
  NotSaved,           // the panel settings file could not be written
  NotSavedPortError,  // that, and the port failed to open as well
};

// The status line holds two things that change apart: a request or an
// unreadable line changes only what it says, a reload of the panel settings
// only its background. `said` is the last state told; `shade` the last one
// that set the background (Idle for the loaded light grey). Requesting and
// Unreadable never shade.
struct LinkStatus {
  LinkState said = LinkState::Idle;
  LinkState shade = LinkState::Idle;

  // The link answers: the last shading state was an answer.
  bool linkUp() const { return shade == LinkState::Answered; }
  bool operator==(const LinkStatus&) const = default;
};
Q_DECLARE_METATYPE(LinkStatus)

// lblPoruka's caption and background for a status, as the panel window and
// the web view show it.
QString statusCaption(const LinkStatus& status);
BgrColour statusColour(const LinkStatus& status);
