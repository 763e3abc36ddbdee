/*
 * Keeps the remote configuration of one Context on the device and moves values through three
 * stages: fetched from the service, pending, and active. FetchAsync stores an answer without
 * changing what is read, ActivateAsync copies it over the active values, and GetValue looks at the
 * active values first and the defaults second. The shared state is a per-Context
 * RemoteConfigDevice, which LoadedDevice fills from a JSON file on first use and SaveDevice writes
 * back after a fetch or an activation. Results that are known at once are still posted to the
 * dispatcher, so a callback does not run inside the call that asked for it.
 */
#include "services/cloud/RemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/PerContext.h"
#include "services/cloud/CloudApp.h"

namespace services::cloud {

namespace {

using nlohmann::json;

// A planned failure of one call. `cancelled` decides whether the task reports itself as canceled
// or as faulted; the message is passed on in both cases.
struct DeviceFault {
  std::string message;
  bool cancelled = false;
};

// What the device keeps of remote configuration for one Context.
struct RemoteConfigDevice {
  // Set by the first LoadedDevice, so the file is read at most once per Context.
  bool loaded = false;
  std::map<std::string, std::string> defaults;
  std::map<std::string, std::string> fetched;
  // Tells a fetch that brought no values from no fetch at all; `fetched` is empty in both cases.
  bool hasFetched = false;
  // Fetched values not yet activated.
  bool pending = false;
  std::map<std::string, std::string> active;
  // Whole seconds since the Unix epoch, as written to the file; none until a fetch has succeeded.
  std::optional<std::int64_t> lastFetchUnix;
  std::function<engine::DateTime()> clock;
  // Holds one fault per operation name; planning a second before the first is used replaces it.
  std::map<std::string, DeviceFault> faults;
  int fetchRequests = 0;
};

engine::PerContext<RemoteConfigDevice> remoteConfigDevice;

// None when the Context has no data folder. Loading then finds nothing and saving does nothing, so
// the state lasts only as long as the Context's memory.
std::optional<std::filesystem::path> RemoteConfigFile() {
  const std::filesystem::path& dir = engine::Context::Current().Options().dataDir;
  if (dir.empty()) return std::nullopt;
  return dir / std::string(RemoteConfig::kFileName);
}

// Lenient on purpose of its callers' input: entries that are not texts are skipped, and anything
// but an object gives an empty map.
std::map<std::string, std::string> ReadTextMap(const json& j) {
  std::map<std::string, std::string> out;
  if (!j.is_object()) return out;
  for (const auto& [key, value] : j.items()) {
    if (value.is_string()) out.emplace(key, value.get<std::string>());
  }
  return out;
}

RemoteConfigDevice& LoadedDevice() {
  RemoteConfigDevice& device = *remoteConfigDevice;
  if (device.loaded) return device;
  // Marked before reading, so a missing or unreadable file is not tried again on each access.
  device.loaded = true;
  const std::optional<std::filesystem::path> file = RemoteConfigFile();
  if (!file || !std::filesystem::exists(*file)) return device;
  std::ifstream in(*file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const json doc = json::parse(text.str(), nullptr, false);
  if (!doc.is_object()) {
    engine::Log::Warning("The remote configuration kept on this device could not be read; starting without it");
    return device;
  }
  device.active = ReadTextMap(doc.value("active", json::object()));
  // SaveDevice writes null here when nothing was ever fetched, and only an object, even an empty
  // one, counts as a fetch.
  if (auto it = doc.find("fetched"); it != doc.end() && it->is_object()) {
    device.fetched = ReadTextMap(*it);
    device.hasFetched = true;
  }
  device.pending = device.hasFetched && doc.value("pending", false);
  if (auto it = doc.find("lastFetchTime"); it != doc.end() && it->is_number_integer()) {
    device.lastFetchUnix = it->get<std::int64_t>();
  }
  return device;
}

// Temp file and rename: a run stopped halfway leaves the previous file whole.
void SaveDevice(const RemoteConfigDevice& device) {
  const std::optional<std::filesystem::path> file = RemoteConfigFile();
  if (!file) return;
  json doc = json::object();
  // The defaults are left out: they last for the run and have to be set again in the next.
  doc["active"] = device.active;
  doc["fetched"] = device.hasFetched ? json(device.fetched) : json(nullptr);
  doc["pending"] = device.pending;
  doc["lastFetchTime"] = device.lastFetchUnix ? json(*device.lastFetchUnix) : json(nullptr);
  std::error_code ec;
  std::filesystem::create_directories(file->parent_path(), ec);
  const std::filesystem::path temp = file->string() + ".tmp";
  {
    // The inner block closes the stream before the rename, so buffered bytes are written out first
    // and the file is no longer open when it is moved.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << doc.dump();
    if (!out) {
      engine::Log::Warning("The remote configuration could not be kept on this device");
      return;
    }
  }
  std::filesystem::rename(temp, *file, ec);
  if (ec) engine::Log::Warning("The remote configuration could not be kept on this device");
}

engine::DateTime DeviceNow(const RemoteConfigDevice& device) {
  return device.clock ? device.clock() : engine::DateTime::UtcNow();
}

// Removes the fault as it hands it over, so only one call fails and the next runs normally.
std::optional<DeviceFault> TakeDeviceFault(RemoteConfigDevice& device, const std::string& operation) {
  auto it = device.faults.find(operation);
  if (it == device.faults.end()) return std::nullopt;
  DeviceFault fault = std::move(it->second);
  device.faults.erase(it);
  return fault;
}

CloudTask FaultTask(const DeviceFault& fault) {
  CloudTask task;
  task.IsCanceled = fault.cancelled;
  task.IsFaulted = !fault.cancelled;
  task.Message = fault.message;
  return task;
}

void PostTask(std::function<void(const CloudTask&)> done, CloudTask task) {
  engine::Context::Current().GetDispatcher().Post(
      [done = std::move(done), task = std::move(task)] {
        // The callback may be empty, and calling an empty std::function would throw.
        if (done) done(task);
      },
      CloudApp::kChannel);
}

}  // namespace

// The whole text after leading white space must be the number: " 3.5" gives 3.5, but "12abc" and
// "3.5 " give none. from_chars also takes no leading plus sign, and does not depend on the locale.
std::optional<double> ConfigValue::NumberValue() const {
  double value = 0.0;
  const char* begin = Text.data();
  const char* end = begin + Text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  // from_chars accepts "inf" and "nan", so the finite check is what refuses them. A number too
  // large for a double, such as "1e999", is caught by `ec`.
  if (begin == end || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Goes through double, so "2.9" gives 2, "-2.9" gives -2, and integers beyond 2^53 may be rounded.
std::int64_t ConfigValue::LongValue() const {
  const double value = DoubleValue();
  // Converting a double outside the 64-bit range is undefined behaviour. The limit lies a little
  // inside 2^63, about 9.223e18, and numbers at or past it read as 0.
  if (value >= 9.2e18 || value <= -9.2e18) return 0;
  return static_cast<std::int64_t>(value);
}

// The text is not trimmed or read as a number, so " true", "1.0" and "2" are all false.
bool ConfigValue::BooleanValue() const {
  std::string lower = Text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "true" || lower == "1";
}

void RemoteConfig::SetDefaultsAsync(std::map<std::string, std::string> defaults,
                                    std::function<void(const CloudTask&)> done) {
  RemoteConfigDevice& device = LoadedDevice();
  if (std::optional<DeviceFault> fault = TakeDeviceFault(device, "SetDefaults")) {
    PostTask(std::move(done), FaultTask(*fault));
    return;
  }
  // Replaces the whole set: a default missing from the new map is gone. A planned fault returns
  // before this and leaves the old set in place.
  device.defaults = std::move(defaults);
  PostTask(std::move(done), CloudTask{});
}

void RemoteConfig::FetchAsync(double cacheExpirationSeconds, std::function<void(const CloudTask&)> done) {
  RemoteConfigDevice& device = LoadedDevice();
  if (std::optional<DeviceFault> fault = TakeDeviceFault(device, "Fetch")) {
    PostTask(std::move(done), FaultTask(*fault));
    return;
  }
  const std::int64_t now = DeviceNow(device).ToUnixTimeSeconds();
  // With an expiration of 43200 seconds, values fetched 43199 seconds ago are kept and the call
  // succeeds without a request; at 43200 the service is asked. Zero or less skips the test.
  if (cacheExpirationSeconds > 0 && device.hasFetched && device.lastFetchUnix &&
      static_cast<double>(now - *device.lastFetchUnix) < cacheExpirationSeconds) {
    PostTask(std::move(done), CloudTask{});
    return;
  }
  // Counted past the fault and cache exits, so only calls that go to the connection add to it.
  ++device.fetchRequests;
  json request = json::object();
  request["title"] = CloudApp::Connection().TitleId();
  // The answer lands in this Context's dispatcher, where the device state is its own again.
  CloudApp::Connection().Call(
      CloudServiceKind::RemoteConfig, "Fetch", request.dump(), [done = std::move(done)](const CloudAnswer& answer) {
        RemoteConfigDevice& d = LoadedDevice();
        CloudTask task;
        const json body = answer.status == 200 ? json::parse(answer.body, nullptr, false) : json();
        // A 200 answer without "values" counts as a failure. A failure changes neither the kept
        // values nor the last fetch time, so it does not make old values look fresh.
        if (answer.status == 200 && body.is_object() && body.contains("values")) {
          // Replaces the earlier fetch instead of merging, so a key removed on the service
          // disappears here once the values are activated.
          d.fetched = ReadTextMap(body["values"]);
          d.hasFetched = true;
          d.pending = true;
          // The cache age runs from the arrival of the answer, not from the request.
          d.lastFetchUnix = DeviceNow(d).ToUnixTimeSeconds();
          SaveDevice(d);
        } else {
          task.IsFaulted = true;
          task.Message = CloudApp::ErrorMessage(answer, "");
        }
        if (done) done(task);
      });
}

void RemoteConfig::ActivateAsync(std::function<void(const CloudTask&, bool)> done) {
  RemoteConfigDevice& device = LoadedDevice();
  CloudTask task;
  bool activated = false;
  // A planned fault leaves `pending` as it was, so a later call can still activate the same
  // values.
  if (std::optional<DeviceFault> fault = TakeDeviceFault(device, "Activate")) {
    task = FaultTask(*fault);
  } else if (device.pending) {
    // Copied, not moved: the fetched set is still written to the file and stays the last known
    // fetch.
    device.active = device.fetched;
    device.pending = false;
    activated = true;
    SaveDevice(device);
  }
  engine::Context::Current().GetDispatcher().Post(
      [done = std::move(done), task = std::move(task), activated] {
        if (done) done(task, activated);
      },
      CloudApp::kChannel);
}

// Fetched values awaiting activation are not looked at. An active value wins even when its text is
// empty, and a key found nowhere gives an empty text marked StaticValue.
ConfigValue RemoteConfig::GetValue(std::string_view key) {
  const RemoteConfigDevice& device = LoadedDevice();
  const std::string k(key);
  if (auto it = device.active.find(k); it != device.active.end()) return {it->second, ValueSource::RemoteValue};
  if (auto it = device.defaults.find(k); it != device.defaults.end()) return {it->second, ValueSource::DefaultValue};
  return {};
}

std::optional<engine::DateTime> RemoteConfig::LastFetchTime() {
  const RemoteConfigDevice& device = LoadedDevice();
  if (!device.lastFetchUnix) return std::nullopt;
  return engine::DateTime::UnixEpoch().AddSeconds(static_cast<double>(*device.lastFetchUnix));
}

void RemoteConfig::SetClock(std::function<engine::DateTime()> clock) { remoteConfigDevice->clock = std::move(clock); }

// Keyed by "SetDefaults", "Fetch" or "Activate"; a fault under another name is never taken.
void RemoteConfig::FailNext(std::string operation, std::string message, bool cancelled) {
  remoteConfigDevice->faults[std::move(operation)] = DeviceFault{std::move(message), cancelled};
}

int RemoteConfig::FetchRequests() { return remoteConfigDevice->fetchRequests; }

}  // namespace services::cloud
