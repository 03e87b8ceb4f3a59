// The web settings file: its presence turns the view on; what it may hold.
#include "web/websettingsfile.h"

#include "durable/filenametext.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Puts settings files, byte for byte, into a temporary folder, reads them back through
// WebSettingsFile and compares the state and the settings it reports. Each row pairs raw bytes
// with an expected state; its address, port and token count only when that state is Read, so rows
// for refused files leave them empty or 0. The parameterised test covers what a file holds, the
// plain tests what stands at the path: nothing, a folder, a dangling link, or a name that is not
// UTF-8.
struct SettingsCase {
  const char* name;
  QByteArray bytes;
  WebSettingsFile::State state;
  QString address;
  quint16 port;
  QString token;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SettingsCase; a failing row then shows its name, not a dump of the object's bytes.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class WebSettingsRead : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(WebSettingsRead, GivesTheSettingsOrNone) {
  const SettingsCase& c = GetParam();
  QTemporaryDir dir;
  const QString path = WebSettingsFile::path(dir.path(), QStringLiteral("Probe"));
  EXPECT_EQ(path, dir.filePath("ProbeWeb.ini"));
  QFile file(path);
  // Opened without QIODevice::Text, so line ends, the zero byte and the byte order mark reach the
  // file exactly as the row spells them.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(c.bytes);
  file.close();

  const WebSettingsFile::Result read = WebSettingsFile::read(path);
  EXPECT_EQ(read.state, c.state);
  // A file that is not accepted gives no part of itself away: token_with_comma has a good address
  // and port, yet the result must equal a default WebSettings.
  if (c.state != WebSettingsFile::State::Read) {
    EXPECT_EQ(read.settings, WebSettings{});
    return;
  }
  EXPECT_EQ(read.settings.address, QHostAddress(c.address));
  EXPECT_EQ(read.settings.port, c.port);
  EXPECT_EQ(read.settings.token, c.token);
}

using S = WebSettingsFile::State;
INSTANTIATE_TEST_SUITE_P(
    Files, WebSettingsRead,
    ::testing::Values(
        SettingsCase{"all_three", "\"0.0.0.0\",9090,\"abc\"\r\n", S::Read, "0.0.0.0", 9090, "abc"},
        SettingsCase{"empty_file", "", S::Read, "127.0.0.1", 8080, ""},
        SettingsCase{"empty_items", "\"\",,\"\"\r\n", S::Read, "127.0.0.1", 8080, ""},
        SettingsCase{"ipv6", "\"::1\",65535,\"\"\r\n", S::Read, "::1", 65535, ""},
        SettingsCase{"quoted_port", "\"127.0.0.1\",\"8181\",\"t\"\r\n", S::Read, "127.0.0.1", 8181, "t"},
        SettingsCase{"byte_order_mark", "\xEF\xBB\xBF\"::1\",9090,\"t0K\"\r\n", S::Read, "::1", 9090, "t0K"},
        SettingsCase{"byte_order_mark_alone", "\xEF\xBB\xBF", S::Read, "127.0.0.1", 8080, ""},
        SettingsCase{"blank_lines_only", "\r\n  \r\n\t\r\n\r\n", S::Read, "127.0.0.1", 8080, ""},
        SettingsCase{"byte_order_mark_and_a_line_end", "\xEF\xBB\xBF\r\n", S::Read, "127.0.0.1", 8080, ""},
        SettingsCase{"byte_order_mark_later", "\"127.0.0.1\",8080,\"\xEF\xBB\xBF\"\r\n", S::TokenRefused, {}, 0, {}},
        SettingsCase{"token_with_quote", "\"127.0.0.1\",8080,\"abc\"def\"\r\n", S::TokenRefused, {}, 0, {}},
        SettingsCase{"token_ending_in_a_quote", "\"127.0.0.1\",8080,\"abc\"\"\r\n", S::TokenRefused, {}, 0, {}},
        SettingsCase{"plain_token_with_quote", "\"127.0.0.1\",8080,ab\"c\r\n", S::TokenRefused, {}, 0, {}},
        SettingsCase{"token_with_comma", "\"127.0.0.1\",8080,\"a,b\"\r\n", S::TokenRefused, {}, 0, {}},
        SettingsCase{"token_with_blank", "\"127.0.0.1\",8080,\"a b\"\r\n", S::TokenRefused, {}, 0, {}},
        SettingsCase{"token_with_latin1_letter", "\"127.0.0.1\",8080,\"\xE9t\xE9\"\r\n", S::TokenRefused, {}, 0, {}},
        SettingsCase{"blanks_after_the_token", "\"127.0.0.1\",8080,\"Ab9\"  \r\n", S::Read, "127.0.0.1", 8080, "Ab9"},
        SettingsCase{"address_cut_at_a_quote", "\"127.0.0.1\"x\",8080,\"t\"\r\n", S::Unreadable, {}, 0, {}},
        SettingsCase{"over_lines", "\"127.0.0.1\",8080\r\n\"tok\"\r\n", S::Read, "127.0.0.1", 8080, "tok"},
        SettingsCase{"no_line_end", "\"127.0.0.1\",8080,\"tok\"", S::Read, "127.0.0.1", 8080, "tok"},
        SettingsCase{"two_items", "\"127.0.0.1\",8080\r\n", S::Unreadable, {}, 0, {}},
        SettingsCase{"host_name", "\"localhost\",8080,\"\"\r\n", S::Unreadable, {}, 0, {}},
        SettingsCase{"port_zero", "\"127.0.0.1\",0,\"\"\r\n", S::Unreadable, {}, 0, {}},
        SettingsCase{"port_too_large", "\"127.0.0.1\",65536,\"\"\r\n", S::Unreadable, {}, 0, {}},
        SettingsCase{"port_negative", "\"127.0.0.1\",-80,\"\"\r\n", S::Unreadable, {}, 0, {}},
        SettingsCase{"port_text", "\"127.0.0.1\",http,\"\"\r\n", S::Unreadable, {}, 0, {}},
        SettingsCase{"control_byte", QByteArray("\"127.0.0.1\",8080,\"a\0b\"\r\n", 23), S::Unreadable, {}, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebSettingsFile, IsMissingWithoutTheFile) {
  QTemporaryDir dir;
  EXPECT_EQ(WebSettingsFile::read(dir.filePath("ProbeWeb.ini")).state, WebSettingsFile::State::Missing);
}

// Something that exists but cannot be read as a file must not pass for Missing, the state of a
// path where nothing stands.
TEST(WebSettingsFile, IsUnreadableWhenNoRegularFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ProbeWeb.ini");
  ASSERT_TRUE(QDir(dir.path()).mkdir("ProbeWeb.ini"));
  EXPECT_EQ(WebSettingsFile::read(path).state, WebSettingsFile::State::Unreadable);
  // The folder has to go first, since a link cannot be made under a name already taken.
  ASSERT_TRUE(QDir(dir.path()).rmdir("ProbeWeb.ini"));
  // The target is never created, so a check that follows the link finds nothing, though the link
  // itself is there.
  ASSERT_TRUE(QFile::link(dir.filePath("gone"), path));
  EXPECT_EQ(WebSettingsFile::read(path).state, WebSettingsFile::State::Unreadable);
}

#ifndef Q_OS_WIN
// A program named in bytes Qt cannot spell (Latin-1) finds its web settings
// file under those bytes, and no other spelling stands in for it.
TEST(WebSettingsFile, ANameThatIsNotUtf8FindsItsOwnFile) {
  QTemporaryDir dir;
  // The literal is split because f is a hex digit: unsplit, the escape would take it in as well.
  const QString path = WebSettingsFile::path(dir.path(), FileNameText::fromBytes("Pr\xfc" "fer"));
  EXPECT_EQ(WebSettingsFile::read(path).state, WebSettingsFile::State::Missing);
  {
    // Opening the stream is enough to create an empty file. An empty file reads as Read with
    // defaults, so the Missing expected next shows that this spelling was not picked up.
    std::ofstream utf8(QFile::encodeName(dir.filePath(QStringLiteral("Pr\u00fc" "ferWeb.ini"))).toStdString());
  }
  EXPECT_EQ(WebSettingsFile::read(path).state, WebSettingsFile::State::Missing);
  const std::string latin1 = dir.path().toStdString() + "/Pr\xfc" "ferWeb.ini";
  {
    // The inner block closes the stream, so the bytes are on disk before the read.
    std::ofstream file(latin1, std::ios::binary);
    file << "\"127.0.0.1\",8181,\"t\"\r\n";
  }
  const WebSettingsFile::Result read = WebSettingsFile::read(path);
  EXPECT_EQ(read.state, WebSettingsFile::State::Read);
  // 8181 differs from the default 8080, so the port must come from the file's content.
  EXPECT_EQ(read.settings.port, 8181);
  std::remove(latin1.c_str());  // Qt cannot spell it to remove it with its folder
}
#endif

}  // namespace
