#pragma once

#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"

namespace services::backend {

// The online identity of the build: the backend's title id, the realtime service's application id and version,
// and the application's own version text, which picks the title data's "GameVersionData" entry.
class BackendSettings : public engine::Asset {
  ENGINE_TYPE(BackendSettings, "Tarnvale.Backend.BackendSettings", engine::Asset)

 public:
  static constexpr std::string_view FILE_NAME = "BackendSettings";

  BackendSettings() = default;

  std::string TitleId;
  std::string RealtimeAppId;
  std::string RealtimeAppVersion;
  std::string ApplicationVersion;

  // The built-in asset of the current Context; null when none is registered.
  static engine::Ref<BackendSettings> Instance();

 private:
  inline static engine::PerContext<engine::Ref<BackendSettings>> instance;
};

}  // namespace services::backend
