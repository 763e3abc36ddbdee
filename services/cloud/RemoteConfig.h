#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/DateTime.h"
#include "services/cloud/CloudTypes.h"

namespace services::cloud {

enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

// One value as the game reads it: the active remote value, else the default, else empty (a static value).
struct ConfigValue {
  std::string Text;
  ValueSource Source = ValueSource::StaticValue;

  const std::string& StringValue() const { return Text; }
  // None when the text is not a finite number.
  std::optional<double> NumberValue() const;
  // 0 when the text is not a number.
  double DoubleValue() const { return NumberValue().value_or(0.0); }
  std::int64_t LongValue() const;
  // "true" or "1" (any case for the word).
  bool BooleanValue() const;
};

// Remote configuration on this device, for the current Context. Defaults live in memory for the run; fetched and
// activated values and the last fetch time are kept in the Context's data folder (in memory when it has none), so
// a value activated in one run is there at the start of the next. Every completion arrives later on the main
// thread (channel CloudApp::kChannel).
class RemoteConfig {
 public:
  static constexpr double kDefaultCacheExpirationSeconds = 12.0 * 3600.0;
  static constexpr std::string_view kFileName = "remote_config.json";

  static void SetDefaultsAsync(std::map<std::string, std::string> defaults, std::function<void(const CloudTask&)> done);
  // Asks the service for the title's values, unless values fetched less than `cacheExpirationSeconds` ago are
  // kept (0 always asks). A fetch does not change what GetValue reads until the values are activated.
  static void FetchAsync(double cacheExpirationSeconds, std::function<void(const CloudTask&)> done);
  // Makes the last fetched values the active ones; `activated` is false when they were active already.
  static void ActivateAsync(std::function<void(const CloudTask&, bool activated)> done);
  static ConfigValue GetValue(std::string_view key);
  // When the last fetch that reached the service succeeded; none before the first.
  static std::optional<engine::DateTime> LastFetchTime();

  // ---- tests
  // The device clock (UTC); null restores the machine's.
  static void SetClock(std::function<engine::DateTime()> clock);
  // The next call of "SetDefaults", "Fetch" or "Activate" fails on the device (cancelled, or with `message`).
  static void FailNext(std::string operation, std::string message, bool cancelled = false);
  // Requests that reached the connection.
  static int FetchRequests();
};

}  // namespace services::cloud
