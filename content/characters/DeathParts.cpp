// Death handling and aim assist. The aim-assist component gives the character its own target when it wakes, so
// every character can be aimed at.
#include "content/characters/CharacterParts.h"

#include "combat/match/HealthControllerFramework.h"
#include "combat/player/AimAssistController.h"
#include "combat/presentation/PlayerDeathHandler.h"
#include "combat/presentation/PlayerSkinController.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "engine/core/GameObject.h"

OrderedList AddDeathParts(CharacterParts& parts) {
  engine::Ref<PlayerDeathHandler> death =
      parts.addDeath ? parts.addDeath(*parts.root) : parts.root->AddComponent<PlayerDeathHandler>();
  death->HealthController = parts.health;
  death->Player = parts.player;
  death->PlayerInventory = parts.inventory;
  death->SkinsController = parts.skin;
  parts.root->AddComponent<AimAssistController>();
  return {engine::Ref<OrderableBehaviour>(death)};
}
