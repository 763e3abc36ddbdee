/*
 * Finds the shared game settings by fixed name through the per-context cache.
 */
#include "app/settings/GameSharedSettings.h"

#include "app/settings/FixedNameAsset.h"

engine::Ref<GameSharedSettings> GameSharedSettings::Instance() { return LoadFixedNameAsset(instance); }
