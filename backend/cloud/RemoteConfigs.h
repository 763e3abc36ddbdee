#pragma once

#include <string_view>

#include "engine/core/PerContext.h"
#include "services/cloud/RemoteConfig.h"

// The game's wrapper of remote configuration: installs the built-in defaults once per run, fetches and activates
// the remote values, and reads one value by key or by a known key.
class RemoteConfigs {
 public:
  // The known keys; a member's name is its key.
  enum class Configs {
    assist_curve = 0,
    assist_time_decay_curve = 1,
    assist_dist_curve = 2,
    assist_factor = 3,
    assist_move_prediction = 4,
  };
  static std::string_view ConfigKey(Configs config);

  // Once per run; later calls do nothing.
  static void Initialize();
  // True from the moment Initialize has begun, before any default is installed or any fetch has come back.
  static bool IsInitialized();

  // The active value, else the default, else an empty value.
  static services::cloud::ConfigValue GetConfigValue(std::string_view key);
  // Looked up through the built-in defaults: a key without one reads as empty, with an error in the log.
  static services::cloud::ConfigValue GetConfigValue(Configs config);

  // One fetch, with no cache period in developer mode and 12 hours otherwise, then activation.
  static void FetchData();

  // Written only while the settings enable logging.
  static void Log(std::string_view text);
  static void LogError(std::string_view text);

 private:
  inline static engine::PerContext<bool> m_Initialized;
};
