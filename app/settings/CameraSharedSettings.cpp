/*
 * Looks up the camera settings by fixed name, reusing the cached asset.
 */
#include "app/settings/CameraSharedSettings.h"

#include "app/settings/FixedNameAsset.h"

engine::Ref<CameraSharedSettings> CameraSharedSettings::Instance() { return LoadFixedNameAsset(instance); }
