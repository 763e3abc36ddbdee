#pragma once

#include "app/ordering/OrderableBehaviour.h"
#include "combat/presentation/PlayerSkinAttributes.h"
#include "combat/weapons/ISkinSource.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"

class PlayerController;

// Loads the character's skin under its mesh root and announces every new skin.
class PlayerSkinController : public OrderableBehaviour, public ISkinSource {
  ENGINE_TYPE(PlayerSkinController, "Tarnvale.Gameplay.PlayerSkinController", OrderableBehaviour)

 public:
  PlayerSkinController() = default;

  engine::Event<engine::Ref<PlayerSkinAttributes>> OnSkinChanged{engine::startsWithEmptyHandler};
  // Set in the template.
  engine::Ref<PlayerController> Player;
  engine::NonSerialized<engine::Ref<PlayerSkinAttributes>> CurrentSkin;
  bool forceLoadSkinAtStart = true;

  // Replaces the current skin by a copy of `skinTemplate`. A missing template changes nothing.
  void LoadSkin(engine::Ref<PlayerSkinAttributes> skinTemplate);
  // The container's skin at that index; none outside the list.
  void LoadSkin(int skinIndex);

  // ISkinSource
  engine::Event<engine::Ref<PlayerSkinAttributes>>& SkinChanged() override { return OnSkinChanged; }
  engine::Ref<PlayerSkinAttributes> GetCurrentSkin() override { return *CurrentSkin; }

  // Loads the saved skin.
  void OrderedAwake() override;
};
