#pragma once

#include "panel/deviceidentity.h"

#include <QString>
#include <optional>

// What the system tells about the device that a port's path names.
class PortInfo {
public:
  virtual ~PortInfo() = default;
  // The identity of the device the path names now, following links; nothing
  // when no device is there or it cannot be told which one it is.
  virtual std::optional<DeviceIdentity> identify(const QString& devicePath) = 0;
};
