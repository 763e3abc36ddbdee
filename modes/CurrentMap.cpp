/*
 * Hands out the map for the next match and picks a default when none is set.
 */
#include "modes/CurrentMap.h"

#include <string>
#include <vector>

#include "engine/core/Resources.h"

engine::Ref<MapDataContainer> CurrentMap::Get() {
  // Taken by reference, so the default chosen below is stored and later calls return it.
  engine::Ref<MapDataContainer>& map = *current;
  if (!map) {
    std::vector<engine::Ref<MapDataContainer>> all = engine::Resources::LoadAll<MapDataContainer>();
    if (all.empty()) {
      engine::Resources::Register<MapDataContainer>(std::string(MapDataContainer::FILE_NAME));
      all = engine::Resources::LoadAll<MapDataContainer>();
    }
    if (!all.empty()) map = all.front();
  }
  return map;
}

void CurrentMap::Set(engine::Ref<MapDataContainer> map) { *current = std::move(map); }
