// The program in one process: the web view starts only with its file, and
// the status strip says where it listens, or why it does not.
#include "testsupport/fakes.h"
#include "testsupport/files.h"
#include "testsupport/programfixture.h"
#include "testsupport/settingsfiles.h"
#include "app/webside.h"
#include "testsupport/httpexchange.h"

#include <QLabel>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// The panel is not what is tested here: its port opens nowhere.
class WebStart : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(writeFile(program.path("Probe.ini"), basicSettingsFile(0, "", "Legend", {"A:", "B:", "C:", "D:"})));
  }
  void writeWebIni(const QByteArray& bytes) { ASSERT_TRUE(writeFile(program.path("ProbeWeb.ini"), bytes)); }
  // Starts the program; the whole line of its status strip then.
  QString start() {
    program.start({.dialogs = &dialogs});
    const QLabel* strip = program.child<QLabel>("sbStatusBar");
    return strip->toolTip().isEmpty() ? strip->text() : strip->toolTip();
  }
  const WebSide* webSide() { return program.app().webSide(); }

  FakeDialogs dialogs;
  ProgramFixture program;  // after the parts it is given: it ends first
};

TEST_F(WebStart, NothingWithoutTheFile) {
  EXPECT_FALSE(start().contains("Web"));
  EXPECT_EQ(webSide(), nullptr);
}

TEST_F(WebStart, ServesAndSaysWhere) {
  QTcpServer probe;  // a free port, given back before the program takes it
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  probe.close();
  writeWebIni("\"127.0.0.1\"," + QByteArray::number(port) + ",\"\"\r\n");
  EXPECT_TRUE(start().endsWith(QStringLiteral("Web view on http://127.0.0.1:%1/").arg(port)));
  ASSERT_NE(webSide(), nullptr);
  HttpExchange client(port);
  const HttpExchange::Response now = client.send(HttpExchange::get("/api/now"));
  EXPECT_EQ(now.status, 200);
  EXPECT_TRUE(now.body.contains("\"label\":\"C:\"")) << now.body.constData();
  EXPECT_TRUE(now.body.contains("\"samplingRunning\":false")) << now.body.constData();
}

// Only a loopback address, or a token, keeps the view from anyone on the
// network; the strip says when neither does.
struct AddressCase {
  const char* name;
  QByteArray address;
  QByteArray token;
  const char* told;  // %1: the port
};
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class WebStartAddress : public WebStart, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(WebStartAddress, SaysWhenTheViewIsOpenToTheNetwork) {
  QTcpServer probe;  // a free port, given back before the program takes it
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  probe.close();
  const AddressCase& c = GetParam();
  writeWebIni("\"" + c.address + "\"," + QByteArray::number(port) + ",\"" + c.token + "\"\r\n");
  const QString strip = start();
  EXPECT_TRUE(strip.endsWith(QString::fromLatin1(c.told).arg(port))) << strip.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, WebStartAddress,
    ::testing::Values(
        AddressCase{"AnyAddressNoToken", "0.0.0.0", "",
                    "Web view on http://0.0.0.0:%1/, open to the network without a token"},
        AddressCase{"AnyAddressWithToken", "0.0.0.0", "s3cret", "Web view on http://0.0.0.0:%1/"},
        AddressCase{"Ipv6LoopbackNoToken", "::1", "", "Web view on http://[::1]:%1/"},
        AddressCase{"LoopbackNoToken", "127.0.0.1", "", "Web view on http://127.0.0.1:%1/"}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

TEST_F(WebStart, ReportsAFileItCannotRead) {
  writeWebIni("\"localhost\",8080,\"\"\r\n");
  EXPECT_TRUE(start().endsWith("Web view off: ProbeWeb.ini cannot be read"));
  EXPECT_EQ(webSide(), nullptr);
}

TEST_F(WebStart, RefusesATokenWithOtherCharactersThanLettersAndDigits) {
  writeWebIni("\"127.0.0.1\",8080,\"abc\"def\"\r\n");
  EXPECT_TRUE(start().endsWith("Web view off: the token in ProbeWeb.ini may hold only letters and digits"));
  EXPECT_EQ(webSide(), nullptr);
}

TEST_F(WebStart, ReportsAPortInUse) {
  QTcpServer taken;
  ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
  writeWebIni("\"127.0.0.1\"," + QByteArray::number(taken.serverPort()) + ",\"\"\r\n");
  EXPECT_TRUE(start().endsWith(
      QStringLiteral("Web view off: cannot listen on http://127.0.0.1:%1/").arg(taken.serverPort())));
  EXPECT_EQ(webSide(), nullptr);
}

}  // namespace
