/*
 * Drives a PanelLink from both ends without hardware: calls such as requestValue and clickOutput
 * write to a fake serial port, bytes fed to that port come back as replies, and a fake timer is
 * ticked by hand for the timeout. Results are read from the link's getters and from its signals,
 * caught with QSignalSpy. The tests share one fixture, but tables whose rows must not influence
 * each other build a fresh port, timer and link for each row. Other tables run on one link on
 * purpose, so there the order of rows matters.
 */
#include "panel/outputcolour.h"
#include "panel/panellink.h"
#include "testsupport/fakes.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A link of its own on an open port, for a case of a table.
struct OpenLink {
  // The port is opened after the link has been built on it, so a case starts with an open port and
  // an untouched status.
  OpenLink() { port.setPortOpen(true); }
  // The order of these members matters twice. The port and timer must exist before the link is
  // built from them, and they are destroyed after it. The tables also unpack the struct with
  // structured bindings, which go by position: port, timerCom, link.
  FakeSerialPort port;
  FakeTimer timerCom;
  PanelLink link{port, timerCom};
};

// GoogleTest builds a new fixture for each TEST_F, so values, status and timer starts don't carry
// over from one test to the next, only between the steps of one test.
class PanelLinkTest : public ::testing::Test {
protected:
  void SetUp() override {
    port.setInputLen(1);
    port.setPortOpen(true);
    // The C locale fixes the decimal point, so that expected readouts such as "23.5" don't depend
    // on the machine running the test.
    link.setLocale(QLocale::c());
  }

  FakeSerialPort port;
  FakeTimer timerCom;
  PanelLink link{port, timerCom};
};

// ---- requests ------------------------------------------------------------

TEST_F(PanelLinkTest, RequestSendsAddressCommandAndCarriageReturnAsOneOutput) {
  // The wire text is the id, then V0 and the channel number, then a carriage return: id "P12" with
  // k = 2 gives "P12V02\r".
  struct Case {
    const char* name;
    QString id;
    int k;
    QByteArray wire;
  } const cases[] = {
      {"empty_id_v01", QString(), 1, "V01\r"},
      {"empty_id_v04", QString(), 4, "V04\r"},
      {"id_A_v01", QStringLiteral("A"), 1, "AV01\r"},
      {"id_A_v03", QStringLiteral("A"), 3, "AV03\r"},
      {"long_id_sent_whole", QStringLiteral("P12"), 2, "P12V02\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    link.setId(c.id);
    // The previous row left the timeout running. Stopping it first makes the isActive check below
    // prove that this request armed it.
    timerCom.stop();
    link.requestValue(c.k);
    // Takes the bytes out of the fake port, so that each row is compared with its own request only
    // and not with those of earlier rows.
    EXPECT_EQ(port.takeWritten(), c.wire);
    EXPECT_TRUE(timerCom.isActive());
    EXPECT_EQ(statusCaption(link.status()), QStringLiteral("Comm..."));
  }
}

TEST_F(PanelLinkTest, RequestOnAClosedPortShowsComPortErrorAndDoesNotArmTheTimeout) {
  port.setPortOpen(false);
  QSignalSpy status(&link, &PanelLink::statusChanged);
  link.requestValue(1);
  EXPECT_EQ(statusCaption(link.status()), QStringLiteral("COM Port Error!"));
  EXPECT_EQ(statusColour(link.status()), Colours::LightRed);
  EXPECT_FALSE(timerCom.isActive());
  // Stronger than the check before it: the timer was not started at all, rather than started and
  // stopped again.
  EXPECT_EQ(timerCom.starts(), 0);
  EXPECT_TRUE(port.written().isEmpty());
  ASSERT_EQ(status.size(), 2);  // "Comm..." first, then the error
  EXPECT_EQ(statusCaption(status.at(1).at(0).value<LinkStatus>()), QStringLiteral("COM Port Error!"));
}

TEST_F(PanelLinkTest, ARequestWhileTheTimeoutRunsStartsItAgain) {
  link.requestValue(1);
  link.requestValue(2);
  // The second request restarts a timer that is already running, so the wait counts from the
  // latest request.
  EXPECT_EQ(timerCom.starts(), 2);
  EXPECT_TRUE(timerCom.isActive());
}

// ---- replies -------------------------------------------------------------

struct ReplyCase {
  const char* name;
  QString id;
  // Splitting a reply over several pieces shows that a line is put together across notifications:
  // "V0", "1=2", "3.5", "\r" gives one reading of 23.5.
  QList<QByteArray> pieces;  // one notification each
  std::array<float, 4> temps;
  // "--" stands for a channel that has no reading yet, which temps can't show: there both a
  // missing value and a received zero are 0.
  std::array<const char*, 4> readouts;
  // Counts readingReceived signals. A reply whose value cannot be stored is not counted, while one
  // that reads as zero is.
  int valuesReceived;
  // Counts periodCompleted signals, one for each V04 reply.
  int v04s;
  const char* status;  // caption afterwards
};

TEST_F(PanelLinkTest, RepliesAreAssembledRecognisedAndStored) {
  const ReplyCase cases[] = {
      {"crlf_reply", {}, {"V01=23.5\r\n"}, {23.5f, 0, 0, 0}, {"23.5", "--", "--", "--"}, 1, 0, "Waiting for comm..."},
      {"id_A_recognised", QStringLiteral("A"), {"AV01=23.5\r\n"}, {23.5f, 0, 0, 0}, {"23.5", "--", "--", "--"}, 1, 0, "Waiting for comm..."},
      {"id_A_ignores_unaddressed", QStringLiteral("A"), {"V01=23.5\r\n"}, {0, 0, 0, 0}, {"--", "--", "--", "--"}, 0, 0, "Waiting for comm..."},
      {"id_A_ignores_other_address", QStringLiteral("A"), {"BV01=23.5\r"}, {0, 0, 0, 0}, {"--", "--", "--", "--"}, 0, 0, "Waiting for comm..."},
      {"two_char_id_never_recognised", QStringLiteral("AB"), {"ABV01=23.5\r", "ABV04=1\r"}, {0, 0, 0, 0}, {"--", "--", "--", "--"}, 0, 0, "Waiting for comm..."},
      {"empty_value_is_zero", {}, {"V01=\r"}, {0, 0, 0, 0}, {"0", "--", "--", "--"}, 1, 0, "Waiting for comm..."},
      {"trailing_letters_stop_the_number", {}, {"V01=21.7C\r"}, {21.7f, 0, 0, 0}, {"21.7", "--", "--", "--"}, 1, 0, "Waiting for comm..."},
      {"negative", {}, {"V01=-3.5\r"}, {-3.5f, 0, 0, 0}, {"-3.5", "--", "--", "--"}, 1, 0, "Waiting for comm..."},
      {"blanks_inside_ignored", {}, {"V01= 2 3\r"}, {23, 0, 0, 0}, {"23", "--", "--", "--"}, 1, 0, "Waiting for comm..."},
      {"lower_case_ignored", {}, {"v01=23.5\r", "av02=1\r"}, {0, 0, 0, 0}, {"--", "--", "--", "--"}, 0, 0, "Waiting for comm..."},
      {"lower_case_id_ignored", QStringLiteral("A"), {"aV01=23.5\r"}, {0, 0, 0, 0}, {"--", "--", "--", "--"}, 0, 0, "Waiting for comm..."},
      {"lone_cr_ends_a_line", {}, {"V02=7\rV03=8\r"}, {0, 7, 8, 0}, {"--", "7", "8", "--"}, 2, 0, "Waiting for comm..."},
      {"lf_before_cr", {}, {"V03=1.5\n\r"}, {0, 0, 1.5f, 0}, {"--", "--", "1.5", "--"}, 1, 0, "Waiting for comm..."},
      {"lf_in_the_middle_dropped", {}, {"V0\n1=4\n2\r"}, {42, 0, 0, 0}, {"42", "--", "--", "--"}, 1, 0, "Waiting for comm..."},
      {"empty_lines_dropped", {}, {"\r\r\n\rV02=5\r\r"}, {0, 5, 0, 0}, {"--", "5", "--", "--"}, 1, 0, "Waiting for comm..."},
      {"split_over_notifications", {}, {"V0", "1=2", "3.5", "\r", "\n"}, {23.5f, 0, 0, 0}, {"23.5", "--", "--", "--"}, 1, 0, "Waiting for comm..."},
      {"v04_triggers_the_log", {}, {"V04=19.25\r\n"}, {0, 0, 0, 19.25f}, {"--", "--", "--", "19.25"}, 1, 1, "Waiting for comm..."},
      {"any_order_and_unasked", {}, {"V04=1\rV03=2\rV04=3\rV01=4\r"}, {4, 0, 2, 3}, {"4", "--", "2", "3"}, 4, 2, "Waiting for comm..."},
      {"hexadecimal_value", {}, {"V02=&H1F\r"}, {0, 31, 0, 0}, {"--", "31", "--", "--"}, 1, 0, "Waiting for comm..."},
      {"exponent_with_d", {}, {"V02=1.5D2\r"}, {0, 150, 0, 0}, {"--", "150", "--", "--"}, 1, 0, "Waiting for comm..."},
      {"not_a_value_reply", {}, {"OK\r", "V05=1\r", "V01:5\r"}, {0, 0, 0, 0}, {"--", "--", "--", "--"}, 0, 0, "Waiting for comm..."},
      {"one_character_line_changes_nothing", {}, {"X\r"}, {0, 0, 0, 0}, {"--", "--", "--", "--"}, 0, 0, "Comm..."},
      {"value_too_large_for_single", {}, {"V01=1E39\r"}, {0, 0, 0, 0}, {"--", "--", "--", "--"}, 0, 0, "???"},
      {"value_too_small_for_single", {}, {"V01=-4E38\r"}, {0, 0, 0, 0}, {"--", "--", "--", "--"}, 0, 0, "???"},
      {"value_too_large_for_double", {}, {"V01=1E999\r"}, {0, 0, 0, 0}, {"--", "--", "--", "--"}, 0, 0, "???"},
      {"no_nan_or_inf", {}, {"V01=nan\r", "V02=inf\r"}, {0, 0, 0, 0}, {"0", "0", "--", "--"}, 2, 0, "Waiting for comm..."},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // These locals hide the fixture's members of the same names. Each row needs a link without
    // readings, or a value from an earlier row would show where "--" is expected.
    FakeSerialPort port;
    FakeTimer timerCom;
    PanelLink link(port, timerCom);
    link.setLocale(QLocale::c());
    port.setInputLen(1);
    port.setPortOpen(true);
    link.setId(c.id);
    // Sets the caption to "Comm..." and arms the timeout, whichever channel the row replies for.
    // The checks at the end can then tell a line that counted as an answer from one that changed
    // nothing.
    link.requestValue(1);
    QSignalSpy values(&link, &PanelLink::readingReceived);
    QSignalSpy v04s(&link, &PanelLink::periodCompleted);
    for (const QByteArray& piece : c.pieces) port.receive(piece);
    // Channels count from 1 and the expected arrays from 0, hence k - 1.
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(link.Temp(k), c.temps[k - 1]) << "Temp(" << k << ")";
      EXPECT_EQ(link.readout(k), QLatin1String(c.readouts[k - 1])) << "readout " << k;
    }
    EXPECT_EQ(values.size(), c.valuesReceived);
    EXPECT_EQ(v04s.size(), c.v04s);
    EXPECT_EQ(statusCaption(link.status()), QLatin1String(c.status));
    // Only a line too short to be an answer leaves the timeout running.
    EXPECT_EQ(timerCom.isActive(), QLatin1String(c.status) == QLatin1String("Comm..."));
    // A line feed that follows the last carriage return must not stay behind as the start of a new
    // line.
    EXPECT_TRUE(link.RxLine().isEmpty());
    EXPECT_EQ(port.inBufferCount(), 0);
  }
}

// A channel has a value from its first recognised reply on; a reply that
// cannot be read leaves what it had, or nothing.
TEST_F(PanelLinkTest, EachChannelHasAValueFromItsFirstReadingOn) {
  QSignalSpy readings(&link, &PanelLink::readingReceived);
  // value() tells "no reading yet" apart from a reading of 0, which Temp() cannot do, since it
  // returns 0 for both.
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(link.value(k)) << "channel " << k;
  // Two replies in one notification: the first is stored, the second is too large for a float and
  // emits no reading, so the spy below holds exactly one.
  port.receive("V02=-1.5\rV03=1E40\r");
  EXPECT_FALSE(link.value(1));
  EXPECT_EQ(link.value(2), -1.5f);
  EXPECT_FALSE(link.value(3)) << "an unreadable first reply gives no value";
  ASSERT_EQ(readings.size(), 1);
  const Reading reading = readings.at(0).at(0).value<Reading>();
  EXPECT_EQ(reading.probe, 2);
  EXPECT_EQ(reading.value, -1.5f);
  EXPECT_EQ(reading.readout, QStringLiteral("-1.5"));
  // The same failure on a channel that already has a value: -1.5 must stay.
  port.receive("V02=1E40\r");
  EXPECT_EQ(link.value(2), -1.5f);
}

// Every V04 reply completes a period with the four values as they stand,
// after the V04 reading itself.
TEST_F(PanelLinkTest, AV04ReplyCompletesThePeriodWithItsFourValues) {
  // Both signals write to one list, because two separate spies could count them but not show which
  // came first.
  QStringList order;
  QObject::connect(&link, &PanelLink::readingReceived, [&](const Reading& r) {
    order.append(QStringLiteral("reading %1").arg(r.probe));
  });
  QSignalSpy periods(&link, &PanelLink::periodCompleted);
  QObject::connect(&link, &PanelLink::periodCompleted, [&] { order.append(QStringLiteral("period")); });
  port.receive("V01=1\rV03=3.5\rV04=4\r");
  ASSERT_EQ(periods.size(), 1);
  // Channel 2 has not reported yet and enters the period as 0.
  EXPECT_EQ(periods.at(0).at(0).value<PeriodValues>(), (PeriodValues{1, 0, 3.5f, 4}));
  EXPECT_EQ(order, QStringList({"reading 1", "reading 3", "reading 4", "period"}));
  port.receive("V02=2\rV04=5\r");
  ASSERT_EQ(periods.size(), 2);
  // Values carry over from one period to the next. Only V02 and V04 were sent again, so 1 and 3.5
  // are still those of the first period.
  EXPECT_EQ(periods.at(1).at(0).value<PeriodValues>(), (PeriodValues{1, 2, 3.5f, 5}));
}

TEST_F(PanelLinkTest, APartialLineWaitsInRxLineForTheRestOfIt) {
  // The leading line feed is dropped on arrival, not when the line ends, so RxLine holds "AB" at
  // once.
  port.receive("\nAB");
  EXPECT_EQ(link.RxLine(), QStringLiteral("AB"));
  port.receive("C");
  EXPECT_EQ(link.RxLine(), QStringLiteral("ABC"));
  port.receive("\r");
  EXPECT_TRUE(link.RxLine().isEmpty());
}

TEST_F(PanelLinkTest, ReadoutUsesTheDecimalSeparatorOfTheLocale) {
  // The locale affects only the text shown. The reply on the wire keeps its decimal point and is
  // still read as 23.5.
  link.setLocale(QLocale(QLocale::German, QLocale::Germany));
  QSignalSpy readouts(&link, &PanelLink::readingReceived);
  port.receive("V03=23.5\r");
  EXPECT_EQ(link.readout(3), QStringLiteral("23,5"));
  ASSERT_EQ(readouts.size(), 1);
  EXPECT_EQ(readouts.at(0).at(0).value<Reading>().probe, 3);
  EXPECT_EQ(readouts.at(0).at(0).value<Reading>().readout, QStringLiteral("23,5"));
}

TEST_F(PanelLinkTest, AFailedValueKeepsThePreviousOneAndTheBackgroundShown) {
  port.receive("V01=5\r");
  // Called directly, without a request before it, to get a pink background. The green checked
  // below can then only come from the reply.
  link.TimerComTick();  // pink
  port.receive("V01=9E99\r");
  EXPECT_EQ(link.Temp(1), 5.0f);
  EXPECT_EQ(link.readout(1), QStringLiteral("5"));
  EXPECT_EQ(statusCaption(link.status()), QStringLiteral("???"));
  // The reply line itself turned the status green before its value failed.
  EXPECT_EQ(statusColour(link.status()), Colours::LightGreen);
}

TEST_F(PanelLinkTest, NotificationsOtherThanReceivedCharactersAreIgnored) {
  // 3 is passed as the event code in place of CommEventReceive. The link must leave all six
  // characters of "V01=5\r" in the port's buffer.
  port.receive("V01=5\r", 3);
  EXPECT_EQ(link.Temp(1), 0.0f);
  EXPECT_EQ(port.inBufferCount(), 6);
  // Brings no new bytes, only the right event code. The link then reads what was left waiting, so
  // ignored notifications lose nothing.
  port.receive("", SerialPort::CommEventReceive);
  EXPECT_EQ(link.Temp(1), 5.0f);
}

TEST_F(PanelLinkTest, ANotificationWithNothingWaitingAddsNothing) {
  port.receive("AB");
  port.receive("");
  // A partial line must survive an empty notification unchanged, neither handled nor cleared.
  EXPECT_EQ(link.RxLine(), QStringLiteral("AB"));
}

TEST_F(PanelLinkTest, ValuesSurviveReloadsAndNewAddresses) {
  port.receive("V02=12.5\r");
  // showLoaded resets the background and setId changes which replies are recognised. Neither may
  // touch values already received.
  link.showLoaded();
  link.setId(QStringLiteral("A"));
  EXPECT_EQ(link.Temp(2), 12.5f);
  EXPECT_EQ(link.readout(2), QStringLiteral("12.5"));
}

// ---- lines too long to handle --------------------------------------------

TEST_F(PanelLinkTest, LinesUpToTheLimitAreHandledAndLongerOnesGiveQuestionMarks) {
  struct Case {
    const char* name;
    // Counts the characters before the carriage return, which is not part of the limit.
    int length;
    const char* status;
  } const cases[] = {
      {"at_the_limit", PanelLink::MaxLineLength, "Waiting for comm..."},
      {"one_over", PanelLink::MaxLineLength + 1, "???"},
      {"far_over", 100000, "???"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tick gives a pink background, and the request that follows changes the caption but not
    // the colour. An overlong line must then leave the pink in place.
    link.TimerComTick();  // a known status: pink
    link.requestValue(2);
    // A value reply that is only wrong by its length: "V01=000...0<n>",
    // n differing from case to case.
    const float before = link.Temp(1);
    // One more than the stored value, so that storing it would be noticed. It stays a single
    // digit, as the length sum below needs: "V01=" is 4 characters, the zeros are length - 5 and
    // the digit is 1, which adds up to length.
    const float sent = before + 1;
    port.receive("V01=" + QByteArray(c.length - 5, '0') + QByteArray::number(int(sent)));
    // Checked before the carriage return arrives: RxLine stays within the limit while the line is
    // still coming in, even when 100000 characters are sent.
    EXPECT_LE(link.RxLine().size(), PanelLink::MaxLineLength);
    port.receive("\r");
    EXPECT_EQ(statusCaption(link.status()), QLatin1String(c.status));
    EXPECT_TRUE(link.RxLine().isEmpty());
    if (QLatin1String(c.status) == QLatin1String("???")) {
      EXPECT_EQ(statusColour(link.status()), Colours::Pink);  // background left alone
      EXPECT_TRUE(timerCom.isActive());               // an unhandled line answers nothing
      EXPECT_EQ(link.Temp(1), before);
    } else {
      EXPECT_EQ(link.Temp(1), sent);
    }
    // Reception carries on with the next line.
    port.receive("V02=23.5\r\n");
    // The rest of an overlong line must not leak into the next one, or "V02=23.5" would not be
    // recognised.
    EXPECT_EQ(link.Temp(2), 23.5f);
    EXPECT_EQ(statusCaption(link.status()), QStringLiteral("Waiting for comm..."));
    EXPECT_FALSE(timerCom.isActive());
  }
}

TEST_F(PanelLinkTest, ParseReplyOfAnOverlongLineOnlySaysQuestionMarks) {
  link.requestValue(1);
  // Goes round the reception code, which has its own limit on RxLine. The line is MaxLineLength +
  // 4 characters long, so ParseReply has to refuse it by itself.
  link.ParseReply(QStringLiteral("V01=") + QString(PanelLink::MaxLineLength, u'7'));
  EXPECT_EQ(statusCaption(link.status()), QStringLiteral("???"));
  EXPECT_TRUE(timerCom.isActive());
  EXPECT_EQ(link.Temp(1), 0.0f);
}

// ---- timeout and the status line -----------------------------------------

TEST_F(PanelLinkTest, StatusLineFollowsEveryEventOfTheLink) {
  // Each action starts from the state the previous one left, unlike the transition table further
  // down, where every row has its own link.
  struct Step {
    const char* name;
    std::function<void()> action;
    const char* caption;
    BgrColour colour;
  };
  // The order of the steps carries meaning. "request_keeps_colour" is pink only because "no_reply"
  // came before it. "request_failed" closes the port, and showPortOpen only updates the status
  // without opening it again, so the later clickOutput still fails with "Comm Error!". A new step
  // has to fit the state left by the one before and the one expected after it.
  const Step steps[] = {
      {"at_start", [] {}, "Status:", Colours::LightGrey},
      {"request", [&] { link.requestValue(1); }, "Comm...", Colours::LightGrey},
      {"no_reply", [&] { timerCom.tick(); }, "CommError: No response!!!", Colours::Pink},
      {"request_keeps_colour", [&] { link.requestValue(2); }, "Comm...", Colours::Pink},
      {"line_of_two", [&] { port.receive("ok\r"); }, "Waiting for comm...", Colours::LightGreen},
      {"reload_keeps_caption", [&] { link.showLoaded(); }, "Waiting for comm...", Colours::LightGrey},
      {"port_failed", [&] { link.showPortError(); }, "COM Port Error!", Colours::LightRed},
      {"reply_failed", [&] { port.receive("V01=1E40\r"); }, "???", Colours::LightGreen},
      {"request_failed", [&] { port.setPortOpen(false); link.requestValue(3); }, "COM Port Error!", Colours::LightRed},
      {"port_opened_clears_port_error", [&] { link.showPortOpen(); }, "Status:", Colours::LightGrey},
      {"output_failed", [&] { link.clickOutput(1); }, "Comm Error!", Colours::LightRed},
      {"port_opened_keeps_other_failures", [&] { link.showPortOpen(); }, "Comm Error!", Colours::LightRed},
      {"settings_and_port_failed", [&] { link.showSettingsNotSaved(true); }, "Settings not saved! COM Port Error!", Colours::LightRed},
      {"settings_not_saved", [&] { link.showSettingsNotSaved(false); }, "Settings not saved!", Colours::LightRed},
  };
  QSignalSpy status(&link, &PanelLink::statusChanged);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.action();
    EXPECT_EQ(statusCaption(link.status()), QLatin1String(s.caption));
    EXPECT_EQ(statusColour(link.status()), s.colour);
    // The first step does nothing, so no signal has been emitted yet and last() would have nothing
    // to return.
    if (!status.isEmpty()) {
      EXPECT_EQ(statusCaption(status.last().at(0).value<LinkStatus>()), statusCaption(link.status()));
      EXPECT_EQ(statusColour(status.last().at(0).value<LinkStatus>()), statusColour(link.status()));
    }
  }
}

// From each state the link can be in, each event leads to one state: what
// is told (said) and what shades the background (shade).
TEST_F(PanelLinkTest, LinkStateTransitions) {
  using S = LinkState;
  // These helpers share one signature, so that the same function can serve as the starting state
  // of one row and the event of another, as requested and answered do.
  const auto fresh = [](PanelLink&, FakeSerialPort&, FakeTimer&) {};
  const auto requested = [](PanelLink& l, FakeSerialPort&, FakeTimer&) { l.requestValue(1); };
  // The tick stands for the timeout running out, which leaves the link in NoAnswer for both
  // caption and background.
  const auto unanswered = [](PanelLink& l, FakeSerialPort&, FakeTimer& t) { l.requestValue(1); t.tick(); };
  const auto answered = [](PanelLink&, FakeSerialPort& p, FakeTimer&) { p.receive("V01=1\r"); };
  const auto portError = [](PanelLink& l, FakeSerialPort&, FakeTimer&) { l.showPortError(); };
  const auto notSavedPortError = [](PanelLink& l, FakeSerialPort&, FakeTimer&) { l.showSettingsNotSaved(true); };
  struct Row {
    const char* name;
    std::function<void(PanelLink&, FakeSerialPort&, FakeTimer&)> from;
    std::function<void(PanelLink&, FakeSerialPort&, FakeTimer&)> event;
    // The first state is what is said, the second what shades the background. They part where an
    // event changes only one: a request after a timeout gives {Requesting, NoAnswer}, a reload
    // after it {NoAnswer, Idle}.
    LinkStatus to;
  };
  const Row rows[] = {
      {"idle_request", fresh, requested, {S::Requesting, S::Idle}},
      {"no_answer_request", unanswered, requested, {S::Requesting, S::NoAnswer}},
      {"answered_request", answered, requested, {S::Requesting, S::Answered}},
      {"request_on_closed_port", fresh,
       [](PanelLink& l, FakeSerialPort& p, FakeTimer&) { p.setPortOpen(false); l.requestValue(1); },
       {S::PortError, S::PortError}},
      {"requesting_reply", requested, answered, {S::Answered, S::Answered}},
      {"requesting_other_line", requested,
       [](PanelLink&, FakeSerialPort& p, FakeTimer&) { p.receive("OK\r"); }, {S::Answered, S::Answered}},
      {"requesting_one_character", requested,
       [](PanelLink&, FakeSerialPort& p, FakeTimer&) { p.receive("X\r"); }, {S::Requesting, S::Idle}},
      {"requesting_timeout", requested, [](PanelLink&, FakeSerialPort&, FakeTimer& t) { t.tick(); },
       {S::NoAnswer, S::NoAnswer}},
      {"no_answer_unreadable_value", unanswered,
       [](PanelLink&, FakeSerialPort& p, FakeTimer&) { p.receive("V01=1E40\r"); }, {S::Unreadable, S::Answered}},
      {"no_answer_overlong_line", unanswered,
       [](PanelLink&, FakeSerialPort& p, FakeTimer&) {
         // One character over the limit. Only what is said changes here, whereas the unreadable
         // value in the row above has already shaded the background as Answered before its number
         // fails.
         p.receive(QByteArray(PanelLink::MaxLineLength + 1, '7') + "\r");
       },
       {S::Unreadable, S::NoAnswer}},
      {"no_answer_reload", unanswered, [](PanelLink& l, FakeSerialPort&, FakeTimer&) { l.showLoaded(); },
       {S::NoAnswer, S::Idle}},
      {"port_error_port_open", portError, [](PanelLink& l, FakeSerialPort&, FakeTimer&) { l.showPortOpen(); },
       {S::Idle, S::Idle}},
      {"not_saved_port_open", notSavedPortError,
       [](PanelLink& l, FakeSerialPort&, FakeTimer&) { l.showPortOpen(); },
       {S::NotSavedPortError, S::NotSavedPortError}},
      {"answered_port_open", answered, [](PanelLink& l, FakeSerialPort&, FakeTimer&) { l.showPortOpen(); },
       {S::Answered, S::Answered}},
      {"answered_output_refused", answered,
       [](PanelLink& l, FakeSerialPort& p, FakeTimer&) { p.setPortOpen(false); l.clickOutput(1); },
       {S::OutputRefused, S::OutputRefused}},
      {"answered_output_switched", answered,
       [](PanelLink& l, FakeSerialPort&, FakeTimer&) { l.clickOutput(1); }, {S::Answered, S::Answered}},
      {"idle_not_saved", fresh, [](PanelLink& l, FakeSerialPort&, FakeTimer&) { l.showSettingsNotSaved(false); },
       {S::NotSaved, S::NotSaved}},
      {"idle_not_saved_port_error", fresh, notSavedPortError, {S::NotSavedPortError, S::NotSavedPortError}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new link for each row, so that the state is reached by from alone and a port closed in one
    // row is open again in the next.
    OpenLink open;
    auto& [port, timerCom, link] = open;
    r.from(link, port, timerCom);
    const LinkStatus before = link.status();
    // Attached after the starting state is reached, so that it catches only what the event itself
    // emits.
    QSignalSpy told(&link, &PanelLink::statusChanged);
    r.event(link, port, timerCom);
    EXPECT_EQ(link.status().said, r.to.said);
    EXPECT_EQ(link.status().shade, r.to.shade);
    // linkUp follows the shade, not the caption: a link that is requesting again after an answer,
    // {Requesting, Answered}, still counts as up.
    EXPECT_EQ(link.status().linkUp(), r.to.shade == S::Answered);
    // A state left as it was need not be told again; one that changed is.
    if (link.status() != before) {
      ASSERT_FALSE(told.isEmpty());
    }
    if (!told.isEmpty()) {
      EXPECT_EQ(told.last().at(0).value<LinkStatus>(), link.status());
    }
  }
}

TEST_F(PanelLinkTest, TimeoutReportsTheMissingReplyOnceAndDisarms) {
  link.requestValue(1);
  // Without an armed timer the check below that it is inactive would pass without proving
  // anything.
  ASSERT_TRUE(timerCom.isActive());
  timerCom.tick();
  // The link stops the timer on its first tick, so one missing reply is reported once and not at
  // each further interval.
  EXPECT_FALSE(timerCom.isActive());
  EXPECT_EQ(statusCaption(link.status()), QStringLiteral("CommError: No response!!!"));
  EXPECT_EQ(statusColour(link.status()), Colours::Pink);
}

TEST_F(PanelLinkTest, AReplyDisarmsTheTimeout) {
  link.requestValue(1);
  port.receive("V01=20\r");
  EXPECT_FALSE(timerCom.isActive());
}

// ---- outputs -------------------------------------------------------------

TEST_F(PanelLinkTest, OutputButtonsToggleWithEveryCommandHandedToThePort) {
  struct Case {
    const char* name;
    QString id;
    int k;
    int clicks;
    // All bytes written by the clicks together. Output 8 clicked three times gives on, off, on:
    // "O8H\rO8L\rO8H\r".
    QByteArray wire;
    BgrColour colour;
  } const cases[] = {
      {"first_click_switches_on", QString(), 3, 1, "O3H\r", Colours::OutputOn},
      {"second_click_switches_off", QString(), 3, 2, "O3H\rO3L\r", Colours::ButtonFace},
      {"third_click_on_again", QString(), 8, 3, "O8H\rO8L\rO8H\r", Colours::OutputOn},
      {"address_in_front", QStringLiteral("A"), 1, 1, "AO1H\r", Colours::OutputOn},
      {"address_on_switch_off", QStringLiteral("A"), 5, 2, "AO5H\rAO5L\r", Colours::ButtonFace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Outputs remember their state, so on a shared link the second row would start with output 3
    // already on.
    OpenLink open;
    auto& [port, timerCom, link] = open;
    link.setId(c.id);
    QSignalSpy changes(&link, &PanelLink::outputSwitched);
    for (int i = 0; i < c.clicks; ++i) link.clickOutput(c.k);
    EXPECT_EQ(port.written(), c.wire);
    EXPECT_EQ(outputColour(link.outputOn(c.k)), c.colour);
    EXPECT_EQ(changes.size(), c.clicks);
    // The signal carries the output's number first and its new state second.
    EXPECT_EQ(changes.last().at(0).toInt(), c.k);
    EXPECT_EQ(outputColour(changes.last().at(1).toBool()), c.colour);
    // A click may switch only its own output; the other seven must still be off.
    for (int other = 1; other <= 8; ++other) {
      if (other == c.k) continue;
      EXPECT_EQ(outputColour(link.outputOn(other)), Colours::ButtonFace) << "output " << other;
    }
    // A switch neither arms the timeout nor writes the status.
    EXPECT_FALSE(timerCom.isActive());
    EXPECT_EQ(statusCaption(link.status()), QStringLiteral("Status:"));
  }
}

TEST_F(PanelLinkTest, OutputOnAClosedPortSaysCommErrorAndKeepsTheColour) {
  link.clickOutput(2);
  // The output has to be on before the port is closed, so that a toggle made in spite of the
  // failure would show as a change of colour.
  ASSERT_EQ(outputColour(link.outputOn(2)), Colours::OutputOn);
  port.setPortOpen(false);
  QSignalSpy changes(&link, &PanelLink::outputSwitched);
  link.clickOutput(2);
  // The state changes only when the command was handed to the port. A refused command leaves the
  // button as it was and emits no outputSwitched.
  EXPECT_EQ(outputColour(link.outputOn(2)), Colours::OutputOn);
  EXPECT_TRUE(changes.isEmpty());
  EXPECT_EQ(statusCaption(link.status()), QStringLiteral("Comm Error!"));
  EXPECT_EQ(statusColour(link.status()), Colours::LightRed);
}

TEST_F(PanelLinkTest, TheAcknowledgementOfAnOutputDisarmsAWaitingRequest) {
  link.requestValue(1);
  link.clickOutput(4);
  // Any line of at least two characters counts as an answer, whatever was asked. "OK" therefore
  // ends the wait for V01, although no value has come and Temp(1) is still 0.
  port.receive("OK\r\n");
  EXPECT_FALSE(timerCom.isActive());
  EXPECT_EQ(statusCaption(link.status()), QStringLiteral("Waiting for comm..."));
  EXPECT_EQ(link.Temp(1), 0.0f);
}

}  // namespace
