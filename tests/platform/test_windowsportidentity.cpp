/*
 * Feeds windowsPortIdentity a port name with its setup ids and compares the whole DeviceIdentity
 * that comes back. Two builders make the expected values, one for USB adapters and one for ports
 * known by name alone. Each row therefore also checks that the fields of the other kind stay at
 * their defaults.
 */
#include "platform/windowsportidentity.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsPortIdentityTest, ReadsTheAdapterFromTheSetupIdsElseNamesThePort) {
  struct Case {
    const char* name;
    const char* port;
    const char* hardwareId;
    const char* instanceId;
    DeviceIdentity expected;
  };
  // Vendor and product are expected in lower case (067B gives 067b), while the serial keeps its
  // case. The socket is the whole instance id in upper case, expected only where there is no
  // serial.
  const auto usb = [](const char* vendor, const char* product, const char* serial, const char* interface,
                      const char* socket) {
    DeviceIdentity identity;
    identity.usbVendor = QLatin1String(vendor);
    identity.usbProduct = QLatin1String(product);
    identity.usbSerial = QLatin1String(serial);
    identity.usbInterface = QLatin1String(interface);
    identity.usbSocket = QLatin1String(socket);
    return identity;
  };
  // The name is expected in upper case: com1 gives COM1.
  const auto bound = [](const char* name) {
    DeviceIdentity identity;
    identity.boundName = QLatin1String(name);
    return identity;
  };
  const Case cases[] = {
      {"usb_with_serial", "COM3", "USB\\VID_067B&PID_2303&REV_0300", "USB\\VID_067B&PID_2303\\A50285BI",
       usb("067b", "2303", "A50285BI", "", "")},
      {"ftdi_bus", "COM12", "FTDIBUS\\COMPORT&VID_0403&PID_6001", "FTDIBUS\\VID_0403+PID_6001+A9K1QXZWA\\0000",
       usb("0403", "6001", "A9K1QXZWA", "", "")},
      {"composite_without_serial", "COM4", "USB\\VID_2341&PID_0043&REV_0001&MI_00",
       "USB\\VID_2341&PID_0043&MI_00\\6&1a2b3c4d&0&0000",
       usb("2341", "0043", "", "00", "USB\\VID_2341&PID_0043&MI_00\\6&1A2B3C4D&0&0000")},
      {"serial_less_on_a_hub", "COM5", "USB\\VID_1A86&PID_7523&REV_0254", "USB\\VID_1A86&PID_7523\\5&2F4E1E3&0&2",
       usb("1a86", "7523", "", "", "USB\\VID_1A86&PID_7523\\5&2F4E1E3&0&2")},
      {"built_in_port", "com1", "ACPI\\PNP0501", "ACPI\\PNP0501\\1", bound("COM1")},
      {"unknown_to_setup", "COM10", "", "", bound("COM10")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(windowsPortIdentity(QLatin1String(c.port), QLatin1String(c.hardwareId), QLatin1String(c.instanceId)),
              c.expected);
  }
}

}  // namespace
