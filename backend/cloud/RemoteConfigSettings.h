#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/SerializedBases.h"

// The built-in default of one remote-configuration key, as text.
struct RemoteConfigEntry {
  std::string key;
  std::string stringValue;
};

// How the game uses remote configuration: its built-in defaults, whether it fetches without a cache period, and
// whether the remote-configuration library writes its log lines.
class RemoteConfigSettings : public toolkit::SerializedAsset {
  ENGINE_TYPE(RemoteConfigSettings, "RemoteConfigSettings", toolkit::SerializedAsset)

 public:
  static constexpr std::string_view FILE_NAME = "RemoteConfigSettings";

  RemoteConfigSettings() = default;

  bool DeveloperMode = false;
  bool EnableLogging = true;
  std::vector<RemoteConfigEntry> RemoteConfigDefaultValues;

  // The built-in asset, cached once found; an empty one is made when the build has none.
  static engine::Ref<RemoteConfigSettings> Instance();

 private:
  inline static engine::PerContext<engine::Ref<RemoteConfigSettings>> m_Instance;
};
