/*
 * Checks how a port number turns into a device path. Outside Windows, one test feeds the locator a
 * made-up set of existing paths through a predicate, and the other lets it look at real files and
 * links in a temporary folder. On Windows the number simply becomes a COM name, and only that test
 * is built.
 */
#include "panel/portlocator.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

#ifndef Q_OS_WIN

struct LocatorCase {
  const char* name;
  QStringList present;  // paths that exist, relative to the test's root
  int port;
  const char* expected;  // relative to the root; nullptr for no device
};

TEST(PortLocator, PicksTheFirstDeviceThatExistsInOrder) {
  // For port 5, prog/COM5 and dev/ttyUSB4 are absent, so dev/ttyACM4 is taken. For port 7 nothing
  // is present, yet dev/ttyS6 is still the answer, since the last name does not depend on the file
  // being there.
  const LocatorCase cases[] = {
      {"link_in_program_folder_wins", {"prog/COM3", "dev/ttyUSB2", "dev/ttyACM2"}, 3, "prog/COM3"},
      {"usb_before_acm", {"dev/ttyUSB0", "dev/ttyACM0", "dev/ttyS0"}, 1, "dev/ttyUSB0"},
      {"acm_when_no_usb", {"dev/ttyACM4", "dev/ttyS4"}, 5, "dev/ttyACM4"},
      {"serial_port_as_last_resort", {"dev/ttyS1"}, 2, "dev/ttyS1"},
      {"serial_port_named_even_when_missing", {}, 7, "dev/ttyS6"},
      {"number_minus_one_in_dev_names", {"dev/ttyUSB1", "dev/ttyUSB2"}, 2, "dev/ttyUSB1"},
      {"link_of_another_number_ignored", {"prog/COM4"}, 3, "dev/ttyS2"},
      {"zero_names_nothing", {"prog/COM0", "dev/ttyS0"}, 0, nullptr},
      {"negative_names_nothing", {"dev/ttyS0"}, -1, nullptr},
      {"largest_number", {}, 32767, "dev/ttyS32766"},
  };
  // This folder need not exist on disk: the predicate below answers from the set.
  const QString root = QStringLiteral("/root-of-test");
  for (const LocatorCase& c : cases) {
    SCOPED_TRACE(c.name);
    QSet<QString> present;
    for (const QString& p : c.present) present.insert(root + u'/' + p);
    QStringList asked;
    const PortLocator locator(root + QStringLiteral("/prog"), root + QStringLiteral("/dev"),
                              [&](const QString& path) {
                                asked.append(path);
                                return present.contains(path);
                              });
    const std::optional<QString> path = locator.devicePath(c.port);
    if (!c.expected) {
      EXPECT_FALSE(path.has_value());
      // A number below 1 is turned down before the first lookup, so even a present prog/COM0
      // cannot be picked.
      EXPECT_TRUE(asked.isEmpty());
    } else {
      // Stops the test here if there is no path, as the next line dereferences it.
      ASSERT_TRUE(path.has_value());
      EXPECT_EQ(*path, root + u'/' + QLatin1String(c.expected));
    }
  }
}

TEST(PortLocator, TakesFilesAndDanglingLinksInTheProgramFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString dev = dir.filePath(QStringLiteral("dev"));
  ASSERT_TRUE(QDir().mkpath(dev));
  QFile plain(dir.filePath(QStringLiteral("COM2")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  // A link to a device that is not there (unplugged) still names that port.
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("COM5"))));
  QFile usb(dev + QStringLiteral("/ttyUSB4"));
  ASSERT_TRUE(usb.open(QIODevice::WriteOnly));
  usb.close();

  const PortLocator locator(dir.path(), dev);
  EXPECT_EQ(locator.devicePath(2), dir.filePath(QStringLiteral("COM2")));
  EXPECT_EQ(locator.devicePath(5), dir.filePath(QStringLiteral("COM5")));
  // Port 6 would need ttyUSB5; the ttyUSB4 made above belongs to port 5.
  EXPECT_EQ(locator.devicePath(6), dev + QStringLiteral("/ttyS5"));
  ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("COM5"))));
  // The same locator now gives another answer for port 5, so it must look at the disk on each call
  // and not keep an earlier result.
  EXPECT_EQ(locator.devicePath(5), dev + QStringLiteral("/ttyUSB4"));
}

#else

TEST(PortLocator, NamesWindowsPorts) {
  const PortLocator locator(QStringLiteral("C:/prog"));
  EXPECT_EQ(locator.devicePath(1), QStringLiteral("COM1"));
  EXPECT_EQ(locator.devicePath(12), QStringLiteral("COM12"));
  EXPECT_FALSE(locator.devicePath(0).has_value());
}

#endif

}  // namespace
