#pragma once

#include <string>

namespace engine {

// What the running device says about itself, for the current Context.
class SystemInfo {
 public:
  // The preference that holds the device id.
  static constexpr const char* kDeviceIdKey = "Engine.DeviceUniqueIdentifier";

  // A GUID made on the Context's first call and kept in its prefs, so a later run on the same data folder is the
  // same device. Never the machine's own id: several Contexts in one process are several devices.
  static std::string deviceUniqueIdentifier();
  // The hardware as the system names it ("x86_64").
  static std::string deviceModel();
  // The system's name and release ("Linux 6.1.0").
  static std::string operatingSystem();
};

}  // namespace engine
