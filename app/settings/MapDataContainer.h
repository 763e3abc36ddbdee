#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "toolkit/singletons/SerializedBases.h"

// One map: the map selection keeps a list of these (no accessor; load them all by type).
class MapDataContainer : public toolkit::SerializedAsset {
  ENGINE_TYPE(MapDataContainer, "MapDataContainer", toolkit::SerializedAsset)

 public:
  static constexpr std::string_view FILE_NAME = "MapDataContainer";
  static constexpr std::string_view MENU_NAME = "Map";

  MapDataContainer() = default;

  float mapVerstion = 0.0f;
  std::int32_t mapIndex = 0;  // position of the map's scene in the gameplay list of the scene table
  std::string mapName;        // shown to the player
  std::string mapID;          // key of the map in the heat-map data
  engine::Ref<engine::Sprite> mapImage;
};
