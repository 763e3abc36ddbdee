// The build's online identity; the seed's title id, realtime app id and "GameVersionData" carry the same values.
#include <string>

#include "engine/core/Context.h"
#include "engine/core/Resources.h"
#include "services/backend/BackendSettings.h"

#ifndef GAME_VERSION
#error "GAME_VERSION comes from the project version in CMake"
#endif

namespace {

const engine::AutoRegistrar registerBackendSettings(engine::RegistrarKind::GameContent, [](engine::Context&) {
  using services::backend::BackendSettings;
  engine::Resources::Register<BackendSettings>(std::string(BackendSettings::FILE_NAME), [](BackendSettings& s) {
    s.TitleId = "7A3F1";
    s.RealtimeAppId = "3f6b2c1e-8d4a-4e71-9b0c-5a2d7e9f1c84";
    s.RealtimeAppVersion = "1.0";
    s.ApplicationVersion = GAME_VERSION;
  });
});

}  // namespace
