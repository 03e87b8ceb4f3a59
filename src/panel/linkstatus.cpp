/*
 * Turns a link status into the status line's text and background. The caption depends on said
 * alone and the colour on shade alone. Both switches list every state without a default, so a
 * compiler can warn when a new one is left out.
 */
#include "panel/linkstatus.h"

QString statusCaption(const LinkStatus& status) {
  switch (status.said) {
    case LinkState::Idle: return QStringLiteral("Status:");
    case LinkState::Requesting: return QStringLiteral("Comm...");
    case LinkState::Answered: return QStringLiteral("Waiting for comm...");
    case LinkState::Unreadable: return QStringLiteral("???");
    case LinkState::NoAnswer: return QStringLiteral("CommError: No response!!!");
    case LinkState::PortError: return QStringLiteral("COM Port Error!");
    case LinkState::OutputRefused: return QStringLiteral("Comm Error!");
    case LinkState::NotSaved: return QStringLiteral("Settings not saved!");
    case LinkState::NotSavedPortError: return QStringLiteral("Settings not saved! COM Port Error!");
  }
  // Reached only by a value that is no enumerator.
  return {};
}

// With said Requesting and shade Answered, "Comm..." stands on light green.
BgrColour statusColour(const LinkStatus& status) {
  switch (status.shade) {
    case LinkState::Answered: return Colours::LightGreen;
    case LinkState::NoAnswer: return Colours::Pink;
    case LinkState::PortError:
    case LinkState::OutputRefused:
    case LinkState::NotSaved:
    case LinkState::NotSavedPortError: return Colours::LightRed;
    case LinkState::Idle:
    case LinkState::Requesting:
    case LinkState::Unreadable: break;
  }
  return Colours::LightGrey;
}
