#include "panel/panelsettingsfile.h"
#include "panel/panelsetup.h"
#include "testsupport/fakes.h"
#include "testsupport/files.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A port that refuses line settings whose speed is not a number, as a real
// port does.
class SpeedCheckingPort : public FakeSerialPort {
public:
  void setSettings(const QString& text) override {
    bool isNumber = false;
    text.section(u',', 0, 0).toInt(&isNumber);
    if (!isNumber) throw SerialPortError("not a line speed");
    FakeSerialPort::setSettings(text);
  }
};

class PanelSetupTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  QString iniPath() const { return dir.filePath(QStringLiteral("MonitorPanel1.ini")); }
  void writeSettings(const PanelSettings& s) { ASSERT_TRUE(PanelSettingsFile::write(iniPath(), s)); }

  QTemporaryDir dir;
  SpeedCheckingPort port;
  FakeTimer timerCom;
  FakePause pause;
  PanelLink link{port, timerCom};
  PanelSetup setup{link, port, pause, iniPath()};
};

TEST_F(PanelSetupTest, FirstStartWithoutAFileOpensPortOneAt9600) {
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

  EXPECT_EQ(link.statusCaption(), QStringLiteral("Status:"));
  EXPECT_EQ(link.statusColour(), Colours::LightGrey);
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
  link.requestValue(2);
  EXPECT_EQ(port.written(), QByteArray("AV02\r"));
}

TEST_F(PanelSetupTest, AFileWithTheFirstLineOnlyGivesAllDefaults) {
  ASSERT_TRUE(writeFile(iniPath(), "\"3\",\"19200\",\"A\",\"Mine\"\r\n"));
  setup.load();
  EXPECT_EQ(setup.settings(), PanelSettings());
  EXPECT_EQ(port.commPort, qint16(1));
  EXPECT_EQ(link.id(), QString());
  EXPECT_EQ(readFile(iniPath()), QByteArray("\"3\",\"19200\",\"A\",\"Mine\"\r\n"));
}

TEST_F(PanelSetupTest, ComMustBeAWholeSixteenBitNumberOfAUsablePort) {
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
    SpeedCheckingPort port;
    FakeTimer timerCom;
    FakePause pause;
    PanelLink link(port, timerCom);
    PanelSetup setup(link, port, pause, dir.filePath(QStringLiteral("XPanel1.ini")));
    PanelSettings s;
    s.Com = c.com;
    ASSERT_TRUE(PanelSettingsFile::write(dir.filePath(QStringLiteral("XPanel1.ini")), s));
    setup.load();
    EXPECT_EQ(port.portOpen(), c.opened.has_value());
    if (c.opened) {
      EXPECT_EQ(port.commPort, c.opened);
      EXPECT_EQ(link.statusColour(), Colours::LightGrey);
    } else {
      EXPECT_EQ(port.opens, 0);
      EXPECT_EQ(link.statusCaption(), QStringLiteral("COM Port Error!"));
      EXPECT_EQ(link.statusColour(), Colours::LightRed);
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
    SpeedCheckingPort port;
    FakeTimer timerCom;
    FakePause pause;
    PanelLink link(port, timerCom);
    QTemporaryDir dir;
    PanelSetup setup(link, port, pause, dir.filePath(QStringLiteral("XPanel1.ini")));
    PanelSettings s;
    s.Baud = c.baud;
    setup.saveClose(s);
    if (c.settings) {
      EXPECT_EQ(port.settings, QLatin1String(c.settings));
      EXPECT_TRUE(port.portOpen());
    } else {
      EXPECT_FALSE(port.portOpen());
      EXPECT_EQ(link.statusCaption(), QStringLiteral("COM Port Error!"));
      EXPECT_EQ(link.statusColour(), Colours::LightRed);
    }
  }
}

TEST_F(PanelSetupTest, APortThatCannotOpenStaysClosedAndRequestsSayComPortError) {
  port.failOpen = true;
  setup.load();
  EXPECT_FALSE(port.portOpen());
  EXPECT_EQ(link.statusCaption(), QStringLiteral("COM Port Error!"));
  link.TimerComTick();
  link.requestValue(1);
  EXPECT_EQ(link.statusCaption(), QStringLiteral("COM Port Error!"));
  EXPECT_EQ(link.statusColour(), Colours::LightRed);
  EXPECT_EQ(port.opens, 0);
}

TEST_F(PanelSetupTest, SaveCloseWithoutChangesRewritesTheFileAndReopensThePort) {
  setup.load();
  ASSERT_EQ(port.opens, 1);
  ASSERT_FALSE(QFile::exists(iniPath()));
  EXPECT_TRUE(setup.saveClose(setup.settings()));
  EXPECT_EQ(readFile(iniPath()),
            QByteArray("\"1\",\"9600\",\"\",\"Panel1 label:\"\r\n"
                       "\"LabelOut1\",\"LabelOut2\",\"LabelOut3\",\"LabelOut4\",\"LabeLOut5\","
                       "\"LabelOut6\",\"LabelOut7\",\"LabelOut8\"\r\n"));
  EXPECT_EQ(port.closes, 1);
  EXPECT_EQ(port.opens, 2);
  EXPECT_TRUE(port.portOpen());
  EXPECT_EQ(pause.pauses(), (QList<int>{500, 500}));
}

TEST_F(PanelSetupTest, SaveCloseStoresTheFieldsAndLoadsThemBack) {
  setup.load();
  PanelSettings fields;
  fields.Com = QStringLiteral(" 2");
  fields.ID = QStringLiteral("B");
  fields.Naziv = QStringLiteral("Hall, \"north\"");  // a quote ends the text read back
  QSignalSpy loaded(&setup, &PanelSetup::settingsLoaded);
  EXPECT_TRUE(setup.saveClose(fields));
  ASSERT_EQ(loaded.size(), 1);
  const auto offered = loaded.at(0).at(0).value<PanelSettings>();
  EXPECT_EQ(offered.Com, QStringLiteral(" 2"));
  EXPECT_EQ(offered.ID, QStringLiteral("B"));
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
  ASSERT_EQ(link.statusCaption(), QStringLiteral("COM Port Error!"));

  PanelSettings fixed = broken;
  fixed.Com = QStringLiteral("3");
  EXPECT_TRUE(setup.saveClose(fixed));
  EXPECT_TRUE(port.portOpen());
  EXPECT_EQ(port.commPort, qint16(3));
  EXPECT_EQ(port.closes, 0);  // it was not open
  // The reload resets the background but leaves the caption.
  EXPECT_EQ(link.statusCaption(), QStringLiteral("COM Port Error!"));
  EXPECT_EQ(link.statusColour(), Colours::LightGrey);
}

TEST_F(PanelSetupTest, ARequestDuringThePauseFindsThePortClosed) {
  setup.load();
  link.requestValue(1);
  port.receive("V01=21.5\r");
  ASSERT_EQ(link.statusCaption(), QStringLiteral("Waiting for comm..."));
  port.takeWritten();
  bool wasOpen = true;
  pause.setDuring([&] {
    wasOpen = port.portOpen();
    link.requestValue(2);
  });
  setup.saveClose(setup.settings());
  EXPECT_FALSE(wasOpen);
  EXPECT_TRUE(port.written().isEmpty());
  EXPECT_EQ(link.statusCaption(), QStringLiteral("COM Port Error!"));
  EXPECT_EQ(link.statusColour(), Colours::LightRed);
  EXPECT_TRUE(port.portOpen());  // opened a moment later, the message stays
  EXPECT_EQ(link.Temp(1), 21.5f);
  EXPECT_EQ(link.readout(1), QStringLiteral("21.5"));
}

TEST_F(PanelSetupTest, ReloadKeepsTheOutputColours) {
  setup.load();
  link.clickOutput(6);
  setup.saveClose(setup.settings());
  EXPECT_EQ(link.outputColour(6), Colours::OutputOn);
}

TEST_F(PanelSetupTest, WhenTheFileCannotBeWrittenTheEditsStillTakeEffect) {
  QTemporaryDir dir;
  const QString unwritable = dir.filePath(QStringLiteral("missing/MonitorPanel1.ini"));
  PanelSetup setup(link, port, pause, unwritable);
  setup.load();
  PanelSettings fields;
  fields.Com = QStringLiteral("5");
  fields.ID = QStringLiteral("C");
  QSignalSpy loaded(&setup, &PanelSetup::settingsLoaded);
  EXPECT_FALSE(setup.saveClose(fields));
  EXPECT_EQ(setup.settings(), fields);
  ASSERT_EQ(loaded.size(), 1);
  EXPECT_EQ(loaded.at(0).at(0).value<PanelSettings>(), fields);
  EXPECT_EQ(port.commPort, qint16(5));
  EXPECT_TRUE(port.portOpen());
  EXPECT_EQ(port.closes, 1);
  EXPECT_EQ(link.id(), QStringLiteral("C"));
  EXPECT_EQ(link.statusCaption(), QStringLiteral("Settings not saved!"));
  EXPECT_EQ(link.statusColour(), Colours::LightRed);
  EXPECT_FALSE(QFile::exists(unwritable));
}

}  // namespace

// An unplugged device closes the port; the next request opens it again with
// the same settings, and a device still missing leaves it closed for the
// request after that to try again.
TEST_F(PanelSetupTest, ALostPortIsOpenedAgainBeforeTheNextRequest) {
  setup.load();
  ASSERT_EQ(port.opens, 1);
  port.setPortOpen(false);  // the device went away

  port.failOpen = true;
  setup.reopenIfLost();
  EXPECT_FALSE(port.portOpen());
  link.requestValue(1);
  EXPECT_EQ(link.statusCaption(), QStringLiteral("COM Port Error!"));

  port.failOpen = false;
  setup.reopenIfLost();
  EXPECT_TRUE(port.portOpen());
  EXPECT_EQ(port.opens, 2);
  EXPECT_EQ(port.commPort, qint16(1));
  EXPECT_EQ(port.settings, QStringLiteral("9600,n,8,1"));
  EXPECT_FALSE(port.dtr);
  EXPECT_FALSE(port.rts);
  link.requestValue(1);
  EXPECT_EQ(port.takeWritten(), QByteArray("V01\r"));
}

// A port that failed to open at load is not retried by requests: it stays
// closed until the operator's next Save-Close.
TEST_F(PanelSetupTest, APortThatNeverOpenedIsNotRetriedByRequests) {
  port.failOpen = true;
  setup.load();
  port.failOpen = false;
  setup.reopenIfLost();
  EXPECT_FALSE(port.portOpen());
  EXPECT_EQ(port.opens, 0);
}
