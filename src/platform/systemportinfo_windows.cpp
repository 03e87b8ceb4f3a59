#include "platform/systemportinfo.h"

#include "platform/windowsportidentity.h"

#include <windows.h>
#include <setupapi.h>

namespace {

// The Setup API's view of the device behind a COM name: its first hardware
// ID and its instance ID; empty when no device of the Ports class has that
// name (a port that Wine or a driver makes without registering it).
struct SetupIds {
  QString hardwareId;
  QString instanceId;
};

QString registryPortName(HDEVINFO devices, SP_DEVINFO_DATA& device) {
  HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
  if (key == INVALID_HANDLE_VALUE) return {};
  wchar_t name[64] = {};
  DWORD size = sizeof name - sizeof name[0];
  DWORD type = 0;
  const bool read = RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size) ==
                        ERROR_SUCCESS && type == REG_SZ;
  RegCloseKey(key);
  return read ? QString::fromWCharArray(name) : QString();
}

SetupIds setupIdsOf(const QString& portName) {
  GUID portsClass;
  DWORD classes = 0;
  if (!SetupDiClassGuidsFromNameW(L"Ports", &portsClass, 1, &classes) || classes == 0) return {};
  HDEVINFO devices = SetupDiGetClassDevsW(&portsClass, nullptr, nullptr, DIGCF_PRESENT);
  if (devices == INVALID_HANDLE_VALUE) return {};
  SetupIds ids;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
    if (registryPortName(devices, device).compare(portName, Qt::CaseInsensitive) != 0) continue;
    wchar_t text[512] = {};
    // A list of strings, the first the most specific.
    if (SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_HARDWAREID, nullptr,
                                          reinterpret_cast<BYTE*>(text), sizeof text - 2 * sizeof text[0],
                                          nullptr))
      ids.hardwareId = QString::fromWCharArray(text);
    if (SetupDiGetDeviceInstanceIdW(devices, &device, text, DWORD(std::size(text)), nullptr))
      ids.instanceId = QString::fromWCharArray(text);
    break;
  }
  SetupDiDestroyDeviceInfoList(devices);
  return ids;
}

}  // namespace

SystemPortInfo::~SystemPortInfo() = default;

std::optional<DeviceIdentity> SystemPortInfo::identify(const QString& devicePath) {
  const SetupIds ids = setupIdsOf(devicePath);
  return windowsPortIdentity(devicePath, ids.hardwareId, ids.instanceId);
}
