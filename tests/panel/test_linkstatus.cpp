/*
 * Checks two free functions that turn a LinkStatus into what the panel shows. Each row builds a
 * status from two states; statusCaption is expected to follow the first and statusColour the
 * second, so rows that share a first state but differ in the second keep the caption and change
 * only the colour.
 */
#include "panel/linkstatus.h"

#include <gtest/gtest.h>

namespace {

// lblPoruka's caption comes from what was told, its background from the
// state that last shaded it.
TEST(LinkStatus, PaintsTheCaptionFromWhatWasToldAndTheBackgroundFromTheShade) {
  using S = LinkState;
  // The names label the SCOPED_TRACE output, so a failing row can be found without counting.
  struct Case {
    const char* name;
    LinkStatus status;
    const char* caption;
    BgrColour colour;
  } const cases[] = {
      {"idle", {S::Idle, S::Idle}, "Status:", Colours::LightGrey},
      {"requesting_at_start", {S::Requesting, S::Idle}, "Comm...", Colours::LightGrey},
      {"requesting_after_no_answer", {S::Requesting, S::NoAnswer}, "Comm...", Colours::Pink},
      {"answered", {S::Answered, S::Answered}, "Waiting for comm...", Colours::LightGreen},
      {"unreadable_after_answer", {S::Unreadable, S::Answered}, "???", Colours::LightGreen},
      {"no_answer", {S::NoAnswer, S::NoAnswer}, "CommError: No response!!!", Colours::Pink},
      {"no_answer_reloaded", {S::NoAnswer, S::Idle}, "CommError: No response!!!", Colours::LightGrey},
      {"port_error", {S::PortError, S::PortError}, "COM Port Error!", Colours::LightRed},
      {"output_refused", {S::OutputRefused, S::OutputRefused}, "Comm Error!", Colours::LightRed},
      {"not_saved", {S::NotSaved, S::NotSaved}, "Settings not saved!", Colours::LightRed},
      {"not_saved_port_error", {S::NotSavedPortError, S::NotSavedPortError},
       "Settings not saved! COM Port Error!", Colours::LightRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(statusCaption(c.status), QLatin1String(c.caption));
    EXPECT_EQ(statusColour(c.status), c.colour);
  }
  // Both states of a default-constructed status must be Idle, which is what the "idle" row above
  // paints.
  EXPECT_EQ(LinkStatus{}, (LinkStatus{S::Idle, S::Idle})) << "a fresh window says Status: on light grey";
}

}  // namespace
