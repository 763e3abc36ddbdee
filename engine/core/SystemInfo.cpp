#include "engine/core/SystemInfo.h"

#include <sys/utsname.h>

#include <cstdint>
#include <cstdio>
#include <random>

#include "engine/core/Context.h"

namespace engine {

namespace {

// From the system's entropy, not the Context's seeded random state: Contexts with one seed must still be
// different devices, and asking for the id must not shift the game's random sequence.
std::string NewDeviceGuid() {
  std::random_device entropy;
  std::uint8_t bytes[16];
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(entropy());
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  char text[37];
  std::snprintf(text, sizeof(text), "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

utsname SystemName() {
  utsname name{};
  if (::uname(&name) != 0) return utsname{};
  return name;
}

}  // namespace

std::string SystemInfo::deviceUniqueIdentifier() {
  Prefs& prefs = Context::Current().GetPrefs();
  std::string id = prefs.GetString(kDeviceIdKey);
  if (!id.empty()) return id;
  id = NewDeviceGuid();
  prefs.SetString(kDeviceIdKey, id);
  // Kept at once: a run that ends without quitting must not come back as a new device.
  prefs.Save();
  return id;
}

std::string SystemInfo::deviceModel() {
  const utsname name = SystemName();
  return name.machine[0] != '\0' ? std::string(name.machine) : std::string("unknown");
}

std::string SystemInfo::operatingSystem() {
  const utsname name = SystemName();
  if (name.sysname[0] == '\0') return "unknown";
  return std::string(name.sysname) + " " + name.release;
}

}  // namespace engine
