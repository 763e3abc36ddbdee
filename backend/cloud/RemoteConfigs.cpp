/*
 * Runs remote configuration as a chain of asynchronous steps: install the defaults, fetch, then
 * activate. Initialize starts the chain, each step is started from the callback of the one before,
 * and FetchData can also be called alone to repeat the last two. Values are read from the library
 * by key, and the settings asset supplies the defaults, the cache choice and the logging switch.
 */
#include "backend/cloud/RemoteConfigs.h"

#include <map>
#include <string>

#include "backend/cloud/RemoteConfigSettings.h"
#include "engine/core/Log.h"
#include "services/cloud/CloudApp.h"

using services::cloud::CloudTask;
using services::cloud::RemoteConfig;

std::string_view RemoteConfigs::ConfigKey(Configs config) {
  switch (config) {
    case Configs::assist_curve:
      return "assist_curve";
    case Configs::assist_time_decay_curve:
      return "assist_time_decay_curve";
    case Configs::assist_dist_curve:
      return "assist_dist_curve";
    case Configs::assist_factor:
      return "assist_factor";
    case Configs::assist_move_prediction:
      return "assist_move_prediction";
  }
  // Reached just for a number outside the enum; the empty key is returned instead of a name.
  return {};
}

void RemoteConfigs::Initialize() {
  // The flag is set before the asynchronous work starts, so a second call made meanwhile does
  // nothing. It is not cleared on failure, so Initialize does not retry.
  if (*m_Initialized) return;
  *m_Initialized = true;
  std::map<std::string, std::string> defaults;
  // A later entry of the same key replaces an earlier one.
  for (const RemoteConfigEntry& entry : RemoteConfigSettings::Instance()->RemoteConfigDefaultValues) {
    defaults[entry.key] = entry.stringValue;
  }
  RemoteConfig::SetDefaultsAsync(std::move(defaults), [](const CloudTask& task) {
    if (!task.Succeeded()) {
      LogError("Setting remote configs default values failed.");
      return;
    }
    // The fetch waits until the defaults are in place; if installing them failed, the chain ends
    // above without a fetch.
    FetchData();
    Log("Remote configs default values initialized successfully");
  });
}

// Also needs the default cloud app, so this can be false after Initialize has run.
bool RemoteConfigs::IsInitialized() { return *m_Initialized && services::cloud::CloudApp::DefaultInstance() != nullptr; }

services::cloud::ConfigValue RemoteConfigs::GetConfigValue(std::string_view key) { return RemoteConfig::GetValue(key); }

services::cloud::ConfigValue RemoteConfigs::GetConfigValue(Configs config) {
  const std::string_view key = ConfigKey(config);
  // The list is searched just to see that the key has a default; the value returned comes from the
  // library, not from the entry.
  for (const RemoteConfigEntry& entry : RemoteConfigSettings::Instance()->RemoteConfigDefaultValues) {
    if (entry.key == key) return GetConfigValue(entry.key);
  }
  LogError("The remote config \"" + std::string(key) + "\" has no built-in default");
  return {};
}

void RemoteConfigs::FetchData() {
  const double cache =
      RemoteConfigSettings::Instance()->DeveloperMode ? 0.0 : RemoteConfig::kDefaultCacheExpirationSeconds;
  RemoteConfig::FetchAsync(cache, [](const CloudTask& fetched) {
    // Logs and carries on without returning, using a fixed text when the task brings no message.
    if (!fetched.Succeeded()) LogError(fetched.Message.empty() ? "Remote configs fetch failed" : fetched.Message);
    // A failed fetch still activates what an earlier one brought.
    RemoteConfig::ActivateAsync([](const CloudTask& activated, bool) {
      if (!activated.Succeeded()) {
        LogError(activated.Message.empty() ? "Remote configs activation failed" : activated.Message);
      } else {
        Log("Remote configs activated");
      }
    });
  });
}

void RemoteConfigs::Log(std::string_view text) {
  if (RemoteConfigSettings::Instance()->EnableLogging) engine::Log::Info(text);
}

void RemoteConfigs::LogError(std::string_view text) {
  if (RemoteConfigSettings::Instance()->EnableLogging) engine::Log::Error(text);
}
