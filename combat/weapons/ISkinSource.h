#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

// Only named here: the item spawner reaches a skin's sockets through IItemSockets.
class PlayerSkinAttributes;

// What the item spawner needs of the character's skin loader: the skin worn now and the notice of every new one.
// The skin controller implements it.
class ISkinSource {
 public:
  virtual ~ISkinSource() = default;

  virtual engine::Event<engine::Ref<PlayerSkinAttributes>>& SkinChanged() = 0;
  // None before the first skin is loaded.
  virtual engine::Ref<PlayerSkinAttributes> GetCurrentSkin() = 0;
};
