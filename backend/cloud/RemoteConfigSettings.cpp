/*
 * Finds the settings asset by its fixed name; when that fails, registers the type under the same
 * name and looks again.
 */
#include "backend/cloud/RemoteConfigSettings.h"

#include <string>

#include "app/settings/FixedNameAsset.h"
#include "engine/core/Resources.h"

engine::Ref<RemoteConfigSettings> RemoteConfigSettings::Instance() {
  engine::Ref<RemoteConfigSettings> settings = LoadFixedNameAsset(m_Instance);
  if (!settings) {
    engine::Resources::Register<RemoteConfigSettings>(std::string(FILE_NAME));
    settings = LoadFixedNameAsset(m_Instance);
  }
  return settings;
}
