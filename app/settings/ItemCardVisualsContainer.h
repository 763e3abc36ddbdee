/*
 * Holds the sprites, names and colours of item cards as parallel lists that share one index. The
 * asset is found by its fixed name and cached per context.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "toolkit/singletons/SerializedBases.h"

// Item-card visuals, each list indexed by the item class (common 0, rare 1, legendary 2).
class ItemCardVisualsContainer : public toolkit::SerializedAsset {
  ENGINE_TYPE(ItemCardVisualsContainer, "ItemCardVisualsContainer", toolkit::SerializedAsset)

 public:
  static constexpr std::string_view FILE_NAME = "ItemCardVisualsContainer";
  static constexpr std::string_view MENU_NAME = "Inventory";

  ItemCardVisualsContainer() = default;

  // For classes 0 to 2 each list needs at least three entries in the same order; adding a class
  // means extending all six lists.
  std::vector<engine::Ref<engine::Sprite>> CardRaritySprites;
  std::vector<engine::Ref<engine::Sprite>> GradientSprites;
  std::vector<std::string> RarityNames;
  std::vector<engine::Ref<engine::Sprite>> GradientSpritesSplitLeft;
  std::vector<engine::Ref<engine::Sprite>> GradientSpritesSplitRight;
  std::vector<engine::Color> RarityColors;

  // Null while the asset is not found.
  static engine::Ref<ItemCardVisualsContainer> Instance();

 private:
  inline static engine::PerContext<engine::Ref<ItemCardVisualsContainer>> instance;
};
