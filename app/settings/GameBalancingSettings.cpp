/*
 * Loads the balancing asset and exports its mode data as JSON.
 */
#include "app/settings/GameBalancingSettings.h"

#include "app/settings/FixedNameAsset.h"
#include "engine/core/Log.h"

engine::Ref<GameBalancingSettings> GameBalancingSettings::Instance() { return LoadFixedNameAsset(instance); }

std::string GameBalancingSettings::CopyModesDataJSON() const {
  std::string json = ModesData.ToJson();
  // The log gets exactly the text that is returned.
  engine::Log::Info(json);
  return json;
}
