#include "panel/outputcolour.h"
#include "panel/panelsettingsfile.h"
#include "panel/panelsetup.h"
#include "testsupport/fakes.h"
#include "testsupport/files.h"
#include "testsupport/settingsfiles.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A port that refuses what a real port refuses: line settings whose speed
// is not a number, and a new number or a second opening while it is open.
class StrictPort : public FakeSerialPort {
public:
  void setSettings(const QString& text) override {
    // Looks at the text up to the first comma: "9600,n,8,1" gives 9600 and passes, while
    // "fast,n,8,1" is no number and throws. The throw comes before the base call, so refused
    // settings are not recorded.
    bool isNumber = false;
    text.section(u',', 0, 0).toInt(&isNumber);
    if (!isNumber) throw SerialPortError("not a line speed");
    FakeSerialPort::setSettings(text);
  }
  void setCommPort(qint16 port) override {
    // A setup that changes the port number before it has closed the port fails its test here.
    if (portOpen()) throw SerialPortError("the port is open");
    FakeSerialPort::setCommPort(port);
  }
  void setPortOpen(bool open) override {
    // This check concerns openings alone; a closing is passed on whether or not the port is open.
    if (open && portOpen()) throw SerialPortError("the port is already open");
    FakeSerialPort::setPortOpen(open);
  }
};

// The default settings with the given address and port number.
PanelSettings addressed(const char* id, const char* com = "1") {
  PanelSettings s;
  s.ID = QLatin1String(id);
  s.Com = QLatin1String(com);
  return s;
}

// A panel setup on its own doubles, for tables whose rows each need a fresh one.
struct SetupBench {
  // Members are built in the order of their declaration, so setup has to stay last, and link has
  // to follow port and timerCom. Some tests also unpack a bench by structured binding, which goes
  // by the same order: a moved member would change what each name there stands for.
  explicit SetupBench(const QString& iniPath) : setup(link, port, portInfo, pause, iniPath) {}
  StrictPort port;
  FakeTimer timerCom;
  FakePause pause;
  FakePortInfo portInfo;
  PanelLink link{port, timerCom};
  PanelSetup setup;
};

class PanelSetupTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  QString iniPath() const { return dir.filePath(QStringLiteral("MonitorPanel1.ini")); }

  struct TwoSaves {
    PanelSetup::SaveResult first;
    // Empty if the pause hook was not called at all, which tells that apart from any result of a
    // save.
    std::optional<PanelSetup::SaveResult> second;
  };
  // A Save-Close with `first`, and within its pause another one with `second`.
  TwoSaves saveCloseWithAnotherInItsPause(const PanelSettings& first, const PanelSettings& second) {
    // The hook stays in place while the deferred save has its own pause. The flag lets only the
    // first call save; without it the second pause would ask for yet another Save-Close.
    bool asked = false;
    std::optional<PanelSetup::SaveResult> nested;
    pause.setDuring([&] {
      if (!std::exchange(asked, true)) nested = setup.saveClose(second);
    });
    const PanelSetup::SaveResult outer = setup.saveClose(first);
    // The hook refers to local variables of this function, so it has to be taken out before they
    // go.
    pause.setDuring({});
    return {outer, nested};
  }
  void writeSettings(const PanelSettings& s) { ASSERT_TRUE(PanelSettingsFile::write(iniPath(), s)); }

  QTemporaryDir dir;
  StrictPort port;
  FakeTimer timerCom;
  FakePause pause;
  FakePortInfo portInfo;
  PanelLink link{port, timerCom};
  // Needs dir to be declared above it, because the path is made from it. Tests write their file
  // after this object is built, and what counts is the file's content when load is called.
  PanelSetup setup{link, port, portInfo, pause, iniPath()};
};

TEST_F(PanelSetupTest, FirstStartWithoutAFileOpensPortOneAt9600) {
  // A spy records only what is emitted after it is made, so it has to stand before load.
  QSignalSpy loaded(&setup, &PanelSetup::settingsLoaded);
  setup.load();

  ASSERT_EQ(loaded.size(), 1);
  const auto offered = loaded.at(0).at(0).value<PanelSettings>();
  EXPECT_EQ(offered, PanelSettings());
  EXPECT_EQ(offered.Com, QStringLiteral("1"));
  EXPECT_EQ(offered.Baud, QStringLiteral("9600"));
  EXPECT_EQ(offered.ID, QString());
  EXPECT_EQ(offered.Naziv, QStringLiteral("Panel1 label:"));

  EXPECT_EQ(port.commPort, qint16(1));
  EXPECT_EQ(port.settings, QStringLiteral("9600,n,8,1"));
  EXPECT_FALSE(port.dtr);
  EXPECT_FALSE(port.rts);
  EXPECT_EQ(port.rThreshold, 1);
  EXPECT_EQ(port.inputLen, 1);
  EXPECT_TRUE(port.portOpen());
  EXPECT_EQ(pause.pauses(), QList<int>{500});

  EXPECT_EQ(statusCaption(link.status()), QStringLiteral("Status:"));
  EXPECT_EQ(statusColour(link.status()), Colours::LightGrey);
  // Loading falls back to the defaults without storing them; the file first appears with a
  // Save-Close.
  EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(PanelSetupTest, SettingsFromTheFileReachTheWindowTheLinkAndThePort) {
  PanelSettings s;
  s.Com = QStringLiteral("4");
  s.Baud = QStringLiteral("19200");
  s.ID = QStringLiteral("A");
  s.Naziv = QStringLiteral("Cellar");
  s.OutLabel[2] = QStringLiteral("Heater");
  writeSettings(s);
  QSignalSpy loaded(&setup, &PanelSetup::settingsLoaded);
  setup.load();
  ASSERT_EQ(loaded.size(), 1);
  EXPECT_EQ(loaded.at(0).at(0).value<PanelSettings>(), s);
  EXPECT_EQ(setup.settings(), s);
  EXPECT_EQ(link.id(), QStringLiteral("A"));
  EXPECT_EQ(port.commPort, qint16(4));
  EXPECT_EQ(port.settings, QStringLiteral("19200,n,8,1"));
  // The address goes in front of the request: with A it is AV02 and a carriage return, while a
  // panel without an address is asked with V01 alone.
  link.requestValue(2);
  EXPECT_EQ(port.written(), QByteArray("AV02\r"));
}

TEST_F(PanelSetupTest, AFileWithTheFirstLineOnlyGivesAllDefaults) {
  ASSERT_TRUE(writeFile(iniPath(), "\"3\",\"19200\",\"A\",\"Mine\"\r\n"));
  setup.load();
  EXPECT_EQ(setup.settings(), PanelSettings());
  EXPECT_EQ(port.commPort, qint16(1));
  EXPECT_EQ(link.id(), QString());
  // The incomplete file is left as it was found: loading does not repair it or put the defaults in
  // its place.
  EXPECT_EQ(readFile(iniPath()), QByteArray("\"3\",\"19200\",\"A\",\"Mine\"\r\n"));
}

TEST_F(PanelSetupTest, ComMustBeAWholeSixteenBitNumberOfAUsablePort) {
  // Each text passes through the file before it is parsed, with its blanks. Blanks or a tab around
  // the number, a leading zero and a plus sign are accepted, so " 3 " opens port 3 and "012" port
  // 12. The upper edge is 32767, and 32768 no longer fits a qint16. The value -32768 would fit,
  // but it is refused like 0, since being in range is not enough to name a port.
  struct Case {
    const char* name;
    QString com;
    std::optional<qint16> opened;  // nothing: "COM Port Error!"
  } const cases[] = {
      {"plain", QStringLiteral("3"), 3},
      {"blanks_around", QStringLiteral(" 3 "), 3},
      {"tab_around", QStringLiteral("\t7"), 7},
      {"leading_zero", QStringLiteral("012"), 12},
      {"plus_sign", QStringLiteral("+2"), 2},
      {"largest", QStringLiteral("32767"), 32767},
      {"port_name", QStringLiteral("COM3"), std::nullopt},
      {"empty", QString(), std::nullopt},
      {"blanks_only", QStringLiteral("   "), std::nullopt},
      {"fraction", QStringLiteral("3.5"), std::nullopt},
      {"whole_fraction", QStringLiteral("3.0"), std::nullopt},
      {"comma_fraction", QStringLiteral("3,0"), std::nullopt},
      {"blank_inside", QStringLiteral("1 2"), std::nullopt},
      {"above_16_bits", QStringLiteral("32768"), std::nullopt},
      {"huge", QStringLiteral("99999999999999999999"), std::nullopt},
      {"zero_names_no_port", QStringLiteral("0"), std::nullopt},
      {"negative_names_no_port", QStringLiteral("-32768"), std::nullopt},
      {"hexadecimal", QStringLiteral("&H3"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    SetupBench b(dir.filePath(QStringLiteral("XPanel1.ini")));
    // These names hide the fixture's members, so everything below concerns this row's bench. A
    // fresh one per row keeps the counters and the status line of one case out of the next.
    auto& [port, timerCom, pause, portInfo, link, setup] = b;
    PanelSettings s;
    s.Com = c.com;
    ASSERT_TRUE(PanelSettingsFile::write(dir.filePath(QStringLiteral("XPanel1.ini")), s));
    setup.load();
    EXPECT_EQ(port.portOpen(), c.opened.has_value());
    if (c.opened) {
      EXPECT_EQ(port.commPort, c.opened);
      EXPECT_EQ(statusColour(link.status()), Colours::LightGrey);
    } else {
      EXPECT_EQ(port.opens, 0);
      EXPECT_EQ(statusCaption(link.status()), QStringLiteral("COM Port Error!"));
      EXPECT_EQ(statusColour(link.status()), Colours::LightRed);
    }
  }
}

TEST_F(PanelSetupTest, BaudGoesToTheLineSettingsUnchangedAndABadOneIsAPortError) {
  struct Case {
    const char* name;
    QString baud;
    const char* settings;  // nullptr: refused
  } const cases[] = {
      {"standard", QStringLiteral("9600"), "9600,n,8,1"},
      {"fast", QStringLiteral("115200"), "115200,n,8,1"},
      {"not_a_speed", QStringLiteral("fast"), nullptr},
      {"empty", QString(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    SetupBench b(dir.filePath(QStringLiteral("XPanel1.ini")));
    auto& [port, timerCom, pause, portInfo, link, setup] = b;
    PanelSettings s;
    s.Baud = c.baud;
    // No load comes before this, so saveClose has to manage a port that was not opened yet.
    // StrictPort throws on a speed that is not a number, and that exception must end as a closed
    // port and a status text instead of leaving saveClose.
    setup.saveClose(s);
    if (c.settings) {
      EXPECT_EQ(port.settings, QLatin1String(c.settings));
      EXPECT_TRUE(port.portOpen());
    } else {
      EXPECT_FALSE(port.portOpen());
      EXPECT_EQ(statusCaption(link.status()), QStringLiteral("COM Port Error!"));
      EXPECT_EQ(statusColour(link.status()), Colours::LightRed);
    }
  }
}

TEST_F(PanelSetupTest, APortThatCannotOpenStaysClosedAndRequestsSayComPortError) {
  port.failOpen = true;
  setup.load();
  EXPECT_FALSE(port.portOpen());
  EXPECT_EQ(statusCaption(link.status()), QStringLiteral("COM Port Error!"));
  link.TimerComTick();
  link.requestValue(1);
  EXPECT_EQ(statusCaption(link.status()), QStringLiteral("COM Port Error!"));
  EXPECT_EQ(statusColour(link.status()), Colours::LightRed);
  // The counter takes in openings that succeeded; the attempt refused through failOpen leaves it
  // at 0.
  EXPECT_EQ(port.opens, 0);
}

TEST_F(PanelSetupTest, SaveCloseWithoutChangesRewritesTheFileAndReopensThePort) {
  setup.load();
  ASSERT_EQ(port.opens, 1);
  ASSERT_FALSE(QFile::exists(iniPath()));
  EXPECT_EQ(setup.saveClose(setup.settings()), PanelSetup::SaveResult::Saved);
  EXPECT_EQ(readFile(iniPath()), panelSettingsFile());
  EXPECT_EQ(port.closes, 1);
  EXPECT_EQ(port.opens, 2);
  EXPECT_TRUE(port.portOpen());
  // One pause belongs to the load and one to the Save-Close. The extra parentheses keep the macro
  // from splitting the list at its comma.
  EXPECT_EQ(pause.pauses(), (QList<int>{500, 500}));
}

TEST_F(PanelSetupTest, SaveCloseStoresTheFieldsAndLoadsThemBack) {
  setup.load();
  PanelSettings fields;
  fields.Com = QStringLiteral(" 2");
  fields.ID = QStringLiteral("B");
  fields.Naziv = QStringLiteral("Hall, \"north\"");  // a quote ends the text read back
  QSignalSpy loaded(&setup, &PanelSetup::settingsLoaded);
  EXPECT_EQ(setup.saveClose(fields), PanelSetup::SaveResult::Saved);
  ASSERT_EQ(loaded.size(), 1);
  const auto offered = loaded.at(0).at(0).value<PanelSettings>();
  EXPECT_EQ(offered.Com, QStringLiteral(" 2"));
  EXPECT_EQ(offered.ID, QStringLiteral("B"));
  // Compared with the file and not with the fields, because the quote inside Naziv makes the text
  // read back shorter than the one entered. Com keeps its leading blank in the settings, while the
  // port gets the plain number 2.
  EXPECT_EQ(offered, PanelSettingsFile::read(iniPath()));
  EXPECT_EQ(port.commPort, qint16(2));
  EXPECT_EQ(link.id(), QStringLiteral("B"));
}

TEST_F(PanelSetupTest, SaveCloseAfterAFailedOpeningTriesAgainWithTheNewValues) {
  PanelSettings broken;
  broken.Com = QStringLiteral("COM3");
  writeSettings(broken);
  setup.load();
  ASSERT_FALSE(port.portOpen());
  ASSERT_EQ(statusCaption(link.status()), QStringLiteral("COM Port Error!"));

  PanelSettings fixed = broken;
  fixed.Com = QStringLiteral("3");
  // Save-Close is the way back for a port that failed at load; reopenIfLost leaves such a port
  // alone.
  EXPECT_EQ(setup.saveClose(fixed), PanelSetup::SaveResult::Saved);
  EXPECT_TRUE(port.portOpen());
  EXPECT_EQ(port.commPort, qint16(3));
  EXPECT_EQ(port.closes, 0);  // it was not open
  // The port error no longer holds once the port is open.
  EXPECT_EQ(statusCaption(link.status()), QStringLiteral("Status:"));
  EXPECT_EQ(statusColour(link.status()), Colours::LightGrey);
}

TEST_F(PanelSetupTest, ARequestDuringThePauseFindsThePortClosed) {
  setup.load();
  link.requestValue(1);
  port.receive("V01=21.5\r");
  ASSERT_EQ(statusCaption(link.status()), QStringLiteral("Waiting for comm..."));
  // Empties the record of sent bytes, so that whatever is found there later was sent during or
  // after the pause.
  port.takeWritten();
  // The starting values are the opposite of what is expected, so the test also fails if the hook
  // is not called.
  bool wasOpen = true;
  QString captionInPause;
  BgrColour colourInPause = Colours::LightGrey;
  pause.setDuring([&] {
    wasOpen = port.portOpen();
    link.requestValue(2);
    captionInPause = statusCaption(link.status());
    colourInPause = statusColour(link.status());
  });
  setup.saveClose(setup.settings());
  EXPECT_FALSE(wasOpen);
  EXPECT_TRUE(port.written().isEmpty());
  EXPECT_EQ(captionInPause, QStringLiteral("COM Port Error!"));
  EXPECT_EQ(colourInPause, Colours::LightRed);
  // Opened a moment later: the status line no longer says the port failed.
  EXPECT_TRUE(port.portOpen());
  EXPECT_EQ(statusCaption(link.status()), QStringLiteral("Status:"));
  EXPECT_EQ(statusColour(link.status()), Colours::LightGrey);
  // The reading received before the save is still there: a Save-Close replaces the settings and
  // reopens the port but does not reset the link's values.
  EXPECT_EQ(link.Temp(1), 21.5f);
  EXPECT_EQ(link.readout(1), QStringLiteral("21.5"));
}

TEST_F(PanelSetupTest, ReloadKeepsTheOutputColours) {
  setup.load();
  // Switches output 6 on before the save; the settings loaded again afterwards must not switch it
  // off.
  link.clickOutput(6);
  setup.saveClose(setup.settings());
  EXPECT_EQ(outputColour(link.outputOn(6)), Colours::OutputOn);
}

TEST_F(PanelSetupTest, WhenTheFileCannotBeWrittenTheEditsStillTakeEffect) {
  QTemporaryDir dir;
  const QString unwritable = dir.filePath(QStringLiteral("missing/MonitorPanel1.ini"));
  // A second setup on the fixture's link and port, hiding the fixture's own, which is not loaded
  // here. Its path lies in a folder that does not exist, so load gives the defaults and every
  // write fails.
  PanelSetup setup(link, port, portInfo, pause, unwritable);
  setup.load();
  PanelSettings fields;
  fields.Com = QStringLiteral("5");
  fields.ID = QStringLiteral("C");
  QSignalSpy loaded(&setup, &PanelSetup::settingsLoaded);
  EXPECT_EQ(setup.saveClose(fields), PanelSetup::SaveResult::NotSaved);
  EXPECT_EQ(setup.settings(), fields);
  ASSERT_EQ(loaded.size(), 1);
  // The window is offered the edits themselves. Reading the file again would give the defaults
  // here, as there is no file, and would throw the operator's input away.
  EXPECT_EQ(loaded.at(0).at(0).value<PanelSettings>(), fields);
  EXPECT_EQ(port.commPort, qint16(5));
  EXPECT_TRUE(port.portOpen());
  EXPECT_EQ(port.closes, 1);
  EXPECT_EQ(link.id(), QStringLiteral("C"));
  EXPECT_EQ(statusCaption(link.status()), QStringLiteral("Settings not saved!"));
  EXPECT_EQ(statusColour(link.status()), Colours::LightRed);
  EXPECT_FALSE(QFile::exists(unwritable));
}

// An unplugged device closes the port; the next request opens it again with
// the same settings, and a device still missing leaves it closed for the
// request after that to try again.
TEST_F(PanelSetupTest, ALostPortIsOpenedAgainBeforeTheNextRequest) {
  setup.load();
  ASSERT_EQ(port.opens, 1);
  // Closes the port behind the setup's back, so the setup still takes it for one that should be
  // open. That is what separates a lost port from one closed by saveClose.
  port.setPortOpen(false);  // the device went away

  port.failOpen = true;
  setup.reopenIfLost();
  EXPECT_FALSE(port.portOpen());
  link.requestValue(1);
  EXPECT_EQ(statusCaption(link.status()), QStringLiteral("COM Port Error!"));

  port.failOpen = false;
  setup.reopenIfLost();
  EXPECT_TRUE(port.portOpen());
  // The load made the first opening and this retry the second; the failed try in between is not
  // counted.
  EXPECT_EQ(port.opens, 2);
  EXPECT_EQ(port.commPort, qint16(1));
  EXPECT_EQ(port.settings, QStringLiteral("9600,n,8,1"));
  EXPECT_FALSE(port.dtr);
  EXPECT_FALSE(port.rts);
  link.requestValue(1);
  EXPECT_EQ(port.takeWritten(), QByteArray("V01\r"));
}

// ---- A lost port comes back only onto the same device --------------------

DeviceIdentity usbAdapter(const char* serial, const char* interface = "00",
                          const char* product = "6001") {
  // The defaults let a table row change a single property, serial, interface or product, and leave
  // the others equal. The socket stays empty.
  DeviceIdentity d;
  d.usbVendor = QStringLiteral("0403");
  d.usbProduct = QLatin1String(product);
  d.usbSerial = QLatin1String(serial);
  d.usbInterface = QLatin1String(interface);
  return d;
}

DeviceIdentity usbWithoutSerial(const char* socket) {
  // With the serial left empty, the socket is the one thing that can tell two of these apart.
  DeviceIdentity d;
  d.usbVendor = QStringLiteral("1a86");
  d.usbProduct = QStringLiteral("7523");
  d.usbInterface = QStringLiteral("00");
  d.usbSocket = QLatin1String(socket);
  return d;
}

DeviceIdentity deviceNode(quint64 number, quint64 serial) {
  // A device without any USB data. The number can be given out again to another device, so the
  // node's serial is needed to tell the two apart.
  DeviceIdentity d;
  d.deviceNumber = number;
  d.nodeSerial = serial;
  return d;
}

struct SameDeviceCase {
  const char* name;
  // The outer optional is empty when no identity could be told at all, which is not the same as an
  // identity with empty fields.
  std::optional<DeviceIdentity> atOpening;  // what the opening reached
  std::optional<DeviceIdentity> now;        // what stands behind the port's name after the loss
  bool reopens;
  PanelSetup::PortState state;  // as told after the request's look
};

// Short names for the table below and for the list of states in the test of repeated requests.
constexpr auto Open = PanelSetup::PortState::Open;
constexpr auto Missing = PanelSetup::PortState::Missing;
constexpr auto Refused = PanelSetup::PortState::Refused;

// One differing property is enough for Refused: the serial, the interface, the product, the socket
// where there is no serial, or the node's serial under an unchanged number. Missing covers two
// situations: nothing stands behind the name now, or nothing was known at the opening to compare
// with. In the last row an adapter is present, and still the port stays closed, because nobody can
// say that it is the same one.
const SameDeviceCase SameDeviceCases[] = {
    {"same_adapter_back", usbAdapter("A1B2C3"), usbAdapter("A1B2C3"), true, Open},
    {"other_adapter_of_the_same_make", usbAdapter("A1B2C3"), usbAdapter("Z9Y8X7"), false, Refused},
    {"other_port_of_the_same_adapter", usbAdapter("A1B2C3", "00"), usbAdapter("A1B2C3", "01"), false, Refused},
    {"other_product_with_the_same_serial", usbAdapter("A1B2C3"), usbAdapter("A1B2C3", "00", "6015"), false, Refused},
    {"no_serial_same_socket", usbWithoutSerial("1-2"), usbWithoutSerial("1-2"), true, Open},
    {"no_serial_other_socket", usbWithoutSerial("1-2"), usbWithoutSerial("1-3"), false, Refused},
    {"same_device_node", deviceNode(0x8803, 1), deviceNode(0x8803, 1), true, Open},
    {"device_node_made_anew_under_the_same_number", deviceNode(0x8803, 1), deviceNode(0x8803, 2), false, Refused},
    {"adapter_replaced_by_another_kind", usbAdapter("A1B2C3"), deviceNode(0x8803, 1), false, Refused},
    {"nothing_there", usbAdapter("A1B2C3"), std::nullopt, false, Missing},
    {"not_told_at_the_opening", std::nullopt, usbAdapter("A1B2C3"), false, Missing},
};

TEST_F(PanelSetupTest, ALostPortIsReopenedOnlyOntoTheDeviceItOpened) {
  for (const SameDeviceCase& c : SameDeviceCases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    SetupBench b(dir.filePath(QStringLiteral("XPanel1.ini")));
    // Has to be set before load, since the identity is taken when the port is opened.
    b.portInfo.device = c.atOpening;
    b.setup.load();
    ASSERT_TRUE(b.port.portOpen());
    b.port.setPortOpen(false);  // the device went away

    b.portInfo.device = c.now;
    // Forgets the question asked at the opening, so the list below shows just what reopenIfLost
    // asks.
    b.portInfo.asked.clear();
    b.setup.reopenIfLost();
    EXPECT_EQ(b.port.portOpen(), c.reopens);
    EXPECT_EQ(b.port.opens, c.reopens ? 2 : 1) << "another device is not even opened";
    EXPECT_EQ(b.setup.portState(), c.state);
    // Com is 1 by default, hence the one question about COM1. Without an identity from the
    // opening, the row leaves open whether the port information is asked again.
    if (c.atOpening) {
      EXPECT_EQ(b.portInfo.asked, QStringList{QStringLiteral("COM1")});
    }
    // After a refusal the request must not reach the other device: nothing is written, and the
    // status line names the port error.
    b.link.requestValue(1);
    if (c.reopens) {
      EXPECT_EQ(b.port.takeWritten(), QByteArray("V01\r"));
    } else {
      EXPECT_TRUE(b.port.written().isEmpty());
      EXPECT_EQ(statusCaption(b.link.status()), QStringLiteral("COM Port Error!"));
    }
  }
}

// Another device behind the name, then none, then the panel's own adapter
// again: each request looks anew, and the third one finds the panel.
TEST_F(PanelSetupTest, ARefusedDeviceIsLookedAtAgainAtEveryRequest) {
  QSignalSpy states(&setup, &PanelSetup::portStateChanged);
  portInfo.device = usbAdapter("A1B2C3");
  setup.load();
  port.setPortOpen(false);
  const std::optional<DeviceIdentity> behindTheName[] = {usbAdapter("Z9Y8X7"), std::nullopt,
                                                         usbAdapter("A1B2C3")};
  for (const std::optional<DeviceIdentity>& device : behindTheName) {
    portInfo.device = device;
    setup.reopenIfLost();
    link.requestValue(1);
  }
  EXPECT_EQ(portInfo.asked.size(), 4);  // the opening, then each request
  EXPECT_EQ(port.opens, 2);
  EXPECT_EQ(port.written(), QByteArray("V01\r"));
  EXPECT_EQ(statusCaption(link.status()), QStringLiteral("Comm..."));
  // Told once each: open, the other device, none, the panel's again.
  const PanelSetup::PortState told[] = {Open, Refused, Missing, Open};
  ASSERT_EQ(states.size(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(states.at(i).at(0).value<PanelSetup::PortState>(), told[i]) << i;
  // Each with the port's name, as the strip names a refused one.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(states.at(i).at(1).toString(), QStringLiteral("COM") + setup.settings().Com.trimmed()) << i;
}

// The port's name goes with its state as the journal gives it: the port the
// number opens, however the number is written.
TEST_F(PanelSetupTest, ThePortStateNamesThePortTheNumberOpens) {
  const struct {
    const char* com;
    const char* name;
  } cases[] = {{"1", "COM1"}, {" 12 ", "COM12"}, {"03", "COM3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.com);
    QTemporaryDir dir;
    SetupBench b(dir.filePath(QStringLiteral("XPanel1.ini")));
    b.port.failOpen = true;
    b.setup.load();
    b.port.failOpen = false;
    QSignalSpy states(&b.setup, &PanelSetup::portStateChanged);
    b.setup.saveClose(addressed("A", c.com));
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.last().at(0).value<PanelSetup::PortState>(), Open);
    EXPECT_EQ(states.last().at(1).toString(), QLatin1String(c.name));
  }
}

// ---- A port whose opening failed is tried again --------------------------

// The opening fails (the adapter not yet there, another program holding the
// device), at the start or after a Save-Close. The failure is told at once;
// every request after it configures and opens the port again, as OpenPort
// does, until it opens, and then the request goes out. Requests that fail
// again tell nothing new.
TEST_F(PanelSetupTest, APortWhoseOpeningFailedIsOpenedByTheFirstRequestThatFindsItFree) {
  struct Case {
    const char* name;
    bool afterSaveClose;  // else at the start
    int requestsWhileHeld;
  } const cases[] = {
      {"start_free_at_the_next_request", false, 0},
      {"start_held_for_three_requests", false, 3},
      {"save_close_held_for_two_requests", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    SetupBench b(dir.filePath(QStringLiteral("XPanel1.ini")));
    QSignalSpy states(&b.setup, &PanelSetup::portStateChanged);
    if (c.afterSaveClose) {
      b.setup.load();
      b.port.failOpen = true;
      b.setup.saveClose(addressed("A", "4"));
    } else {
      b.port.failOpen = true;
      b.setup.load();
    }
    ASSERT_FALSE(b.port.portOpen());
    ASSERT_EQ(states.size(), c.afterSaveClose ? 2 : 1);
    EXPECT_EQ(states.last().at(0).value<PanelSetup::PortState>(), Missing);
    EXPECT_EQ(statusCaption(b.link.status()), QStringLiteral("COM Port Error!"));
    const int opensBefore = b.port.opens;

    for (int i = 0; i < c.requestsWhileHeld; ++i) {
      b.setup.reopenIfLost();
      b.link.requestValue(1);
      EXPECT_FALSE(b.port.portOpen());
      EXPECT_EQ(statusCaption(b.link.status()), QStringLiteral("COM Port Error!"));
    }
    EXPECT_EQ(states.size(), c.afterSaveClose ? 2 : 1) << "a failure again is no change";

    b.port.failOpen = false;
    b.setup.reopenIfLost();
    ASSERT_TRUE(b.port.portOpen());
    EXPECT_EQ(b.port.opens, opensBefore + 1);
    EXPECT_EQ(b.port.commPort, qint16(c.afterSaveClose ? 4 : 1));
    EXPECT_EQ(b.port.settings, QStringLiteral("9600,n,8,1"));
    EXPECT_FALSE(b.port.dtr);
    EXPECT_FALSE(b.port.rts);
    EXPECT_EQ(b.port.rThreshold, 1);
    EXPECT_EQ(b.port.inputLen, 1);
    EXPECT_EQ(b.setup.portState(), Open);
    EXPECT_EQ(states.last().at(0).value<PanelSetup::PortState>(), Open);
    // The port error of the requests before gives way once the port is open.
    EXPECT_EQ(statusCaption(b.link.status()), QStringLiteral("Status:"));
    b.link.requestValue(1);
    EXPECT_EQ(b.port.takeWritten(), c.afterSaveClose ? QByteArray("AV01\r") : QByteArray("V01\r"));
    EXPECT_EQ(b.pause.pauses().size(), c.afterSaveClose ? 2 : 1) << "a retry waits no pause";
  }
}

// Once a retry has opened the port, the device it reached is the panel's:
// lost later, the port comes back onto that device only.
TEST_F(PanelSetupTest, APortOpenedByARetryComesBackOnlyOntoTheDeviceItReached) {
  port.failOpen = true;
  setup.load();
  port.failOpen = false;
  portInfo.device = usbAdapter("A1B2C3");
  setup.reopenIfLost();
  ASSERT_TRUE(port.portOpen());

  port.setPortOpen(false);  // the device went away
  portInfo.device = usbAdapter("Z9Y8X7");
  setup.reopenIfLost();
  EXPECT_FALSE(port.portOpen());
  EXPECT_EQ(setup.portState(), Refused);

  portInfo.device = usbAdapter("A1B2C3");
  setup.reopenIfLost();
  EXPECT_TRUE(port.portOpen());
  EXPECT_EQ(setup.portState(), Open);
}

// What no retry can open: a Com that names no port number, and the port in
// the pause of a Save-Close, which its own opening follows.
TEST_F(PanelSetupTest, NoRetryOpensABadComOrThePortInThePause) {
  PanelSettings broken;
  broken.Com = QStringLiteral("COM3");
  writeSettings(broken);
  setup.load();
  setup.reopenIfLost();
  EXPECT_FALSE(port.portOpen());
  EXPECT_FALSE(port.commPort.has_value());
  EXPECT_EQ(setup.portState(), Missing);

  int opensInThePause = -1;
  pause.setDuring([&] {
    setup.reopenIfLost();
    opensInThePause = port.opens;
  });
  setup.saveClose(PanelSettings());
  EXPECT_EQ(opensInThePause, 0);
  EXPECT_EQ(port.opens, 1);
  EXPECT_TRUE(port.portOpen());
  EXPECT_EQ(statusCaption(link.status()), QStringLiteral("Status:"));
}

// ---- Save-Close, its pause and the status line ---------------------------

// A second Save-Close in the pause of the first does not run inside it: the
// first opens its port, then the second stores its fields and opens the
// port with them. The status line shows no port error over the open port,
// and a later loss of the port is still recovered.
TEST_F(PanelSetupTest, ASaveCloseDuringThePauseOfAnotherRunsAfterIt) {
  setup.load();
  const PanelSettings second = addressed("B", "2");
  const TwoSaves saves = saveCloseWithAnotherInItsPause(addressed("A"), second);
  // Both saves are finished by the time the first call returns; no event loop runs between that
  // call and these checks. The second call returned Deferred from within the pause, before its
  // fields were stored.
  EXPECT_EQ(saves.first, PanelSetup::SaveResult::Saved);
  EXPECT_EQ(saves.second, PanelSetup::SaveResult::Deferred);
  // One pause each for the load, the first save and the deferred one, which shows that the second
  // save ran in full after the first.
  EXPECT_EQ(pause.pauses(), (QList<int>{500, 500, 500}));
  EXPECT_EQ(PanelSettingsFile::read(iniPath()), second);
  EXPECT_EQ(setup.settings(), second);
  EXPECT_EQ(link.id(), QStringLiteral("B"));
  EXPECT_TRUE(port.portOpen());
  EXPECT_EQ(port.commPort, qint16(2));
  EXPECT_EQ(statusCaption(link.status()), QStringLiteral("Status:"));
  EXPECT_EQ(statusColour(link.status()), Colours::LightGrey);

  // Running one save after the other must leave the setup knowing that its port is open, or this
  // loss would not be noticed.
  port.setPortOpen(false);
  setup.reopenIfLost();
  EXPECT_TRUE(port.portOpen());
}

TEST_F(PanelSetupTest, AfterSaveCloseTheStatusLineShowsEveryFailure) {
  // A port error shown by a request in the pause is withdrawn once the port opens, which leaves
  // "Status:"; without such a request the earlier "Waiting for comm..." stays. A failed write is
  // not withdrawn by the opening, so file_failed_request_in_the_pause still ends with "Settings
  // not saved!". When both fail, both texts appear, the file's first.
  struct Case {
    const char* name;
    bool fileWritable;
    bool portOpens;
    bool requestInThePause;
    const char* caption;
    BgrColour colour;
  } const cases[] = {
      {"all_well", true, true, false, "Waiting for comm...", Colours::LightGrey},
      {"request_in_the_pause", true, true, true, "Status:", Colours::LightGrey},
      {"port_failed", true, false, false, "COM Port Error!", Colours::LightRed},
      {"file_failed", false, true, false, "Settings not saved!", Colours::LightRed},
      {"file_failed_request_in_the_pause", false, true, true, "Settings not saved!", Colours::LightRed},
      {"file_and_port_failed", false, false, false, "Settings not saved! COM Port Error!", Colours::LightRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    SetupBench b(dir.filePath(c.fileWritable ? QStringLiteral("XPanel1.ini")
                                             : QStringLiteral("missing/XPanel1.ini")));
    b.setup.load();
    // A complete request and answer bring every row to the same status text, so what differs
    // afterwards comes from the save.
    b.link.requestValue(1);
    b.port.receive("V01=20.5\r");
    ASSERT_EQ(statusCaption(b.link.status()), QStringLiteral("Waiting for comm..."));
    // Set after load, so that the first opening succeeds and only the one made by saveClose can
    // fail.
    b.port.failOpen = !c.portOpens;
    if (c.requestInThePause) b.pause.setDuring([&b] { b.link.requestValue(2); });
    b.setup.saveClose(PanelSettings());
    EXPECT_EQ(b.port.portOpen(), c.portOpens);
    EXPECT_EQ(statusCaption(b.link.status()), QLatin1String(c.caption));
    EXPECT_EQ(statusColour(b.link.status()), c.colour);
  }
}

// ---- Closing the program during the port pause ---------------------------

TEST_F(PanelSetupTest, AProgramClosedDuringTheStartUpPauseOpensNoPort) {
  pause.end = EventPause::End::Closing;
  setup.load();
  EXPECT_EQ(port.opens, 0);
  // The pause comes before any setting of the port, so a close during it leaves the port number
  // unset. The status line stays neutral: closing the program is not a port error.
  EXPECT_FALSE(port.commPort.has_value()) << "the port was not even configured";
  EXPECT_EQ(statusCaption(link.status()), QStringLiteral("Status:"));
  EXPECT_EQ(statusColour(link.status()), Colours::LightGrey);
}

// The file is written before the pause; after a pause cut short by the
// close, neither the port is opened nor a Save-Close made in the pause run.
TEST_F(PanelSetupTest, AProgramClosedDuringTheSaveClosePauseDoesNothingFurther) {
  setup.load();
  // Changed after load, so the port is open when the save begins and only the save's own pause is
  // cut short.
  pause.end = EventPause::End::Closing;
  saveCloseWithAnotherInItsPause(addressed("A"), addressed("B"));
  // There is no third pause, so the save deferred in the second one was dropped; the file
  // therefore holds A and not B.
  EXPECT_EQ(pause.pauses(), (QList<int>{500, 500}));
  EXPECT_EQ(PanelSettingsFile::read(iniPath()), addressed("A"));
  EXPECT_EQ(port.opens, 1);
  EXPECT_FALSE(port.portOpen());
  // The port is closed because saveClose closed it and not because it was lost, so a late request
  // must not open it again.
  setup.reopenIfLost();
  EXPECT_EQ(port.opens, 1);
}

}  // namespace
