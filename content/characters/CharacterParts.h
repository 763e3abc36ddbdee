#pragma once

#include <vector>

#include "app/ordering/OrderableBehaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class HealthControllerFramework;
class PlayerController;
class PlayerInputController;
class PlayerInventoryController;
class PlayerInventoryItemSpawner;
class PlayerSkinController;
class PlayerTeamController;
class PlayerWeaponEventsWrapper;

// The character's core components, handed to the builders that add the rest of the character.
struct CharacterParts {
  engine::GameObject* root = nullptr;
  engine::Ref<PlayerTeamController> team;
  engine::Ref<PlayerController> player;
  engine::Ref<HealthControllerFramework> health;
  engine::Ref<PlayerInputController> input;
  engine::Ref<PlayerInventoryController> inventory;
  engine::Ref<PlayerWeaponEventsWrapper> relay;
  engine::Ref<PlayerInventoryItemSpawner> spawner;
  engine::Ref<PlayerSkinController> skin;
};

using OrderedList = std::vector<engine::Ref<OrderableBehaviour>>;

// Death handling and aim assist; returns the ordered components, which run after the weapon-event relay.
OrderedList AddDeathParts(CharacterParts& parts);

// Animation, effects and sounds; returns the ordered components, which run after the death handling and before the
// aiming cone.
OrderedList AddAnimationParts(CharacterParts& parts);

// Name badges and other on-screen parts that follow the character; unordered.
void AddHudParts(CharacterParts& parts);
