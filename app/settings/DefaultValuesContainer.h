#pragma once

#include <string_view>

#include "app/items/InventoryItem.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/SerializedBases.h"

// The items a new save record equips; the skins screen also falls back to `Skin` when no skin is owned.
class DefaultValuesContainer : public toolkit::SerializedAsset {
  ENGINE_TYPE(DefaultValuesContainer, "DefaultValuesContainer", toolkit::SerializedAsset)

 public:
  static constexpr std::string_view FILE_NAME = "DefaultValuesContainer";
  static constexpr std::string_view MENU_NAME = "Game";

  DefaultValuesContainer() = default;

  engine::Ref<InventoryItem> Weapon1;
  engine::Ref<InventoryItem> Weapon2;
  engine::Ref<InventoryItem> Utility;
  engine::Ref<InventoryItem> Skin;

  static engine::Ref<DefaultValuesContainer> Instance();

 private:
  inline static engine::PerContext<engine::Ref<DefaultValuesContainer>> instance;
};
