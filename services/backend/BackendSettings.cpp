/*
 * Loads the settings asset on first use and keeps it per Context, asking again while none was
 * found.
 */
#include "services/backend/BackendSettings.h"

#include "engine/core/Resources.h"

namespace services::backend {

engine::Ref<BackendSettings> BackendSettings::Instance() {
  engine::Ref<BackendSettings>& cached = *instance;
  if (!cached) cached = engine::Resources::Load<BackendSettings>(FILE_NAME);
  return cached;
}

}  // namespace services::backend
