#pragma once

#include <functional>
#include <vector>

#include "app/ordering/OrderableBehaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class HealthControllerFramework;
class InputControllerBase;
class PlayerDeathHandler;
class PlayerController;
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
  engine::Ref<InputControllerBase> input;
  engine::Ref<PlayerInventoryController> inventory;
  engine::Ref<PlayerWeaponEventsWrapper> relay;
  engine::Ref<PlayerInventoryItemSpawner> spawner;
  engine::Ref<PlayerSkinController> skin;
  // Adds the death handler; the offline one when empty.
  std::function<engine::Ref<PlayerDeathHandler>(engine::GameObject& root)> addDeath;
};

using OrderedList = std::vector<engine::Ref<OrderableBehaviour>>;

// Death handling and aim assist; returns the ordered components, which run after the weapon-event relay.
OrderedList AddDeathParts(CharacterParts& parts);

// Animation, effects and sounds; returns the ordered components, which run after the death handling and before the
// aiming cone.
OrderedList AddAnimationParts(CharacterParts& parts);

// Name badges and other on-screen parts that follow the character; unordered.
void AddHudParts(CharacterParts& parts);

namespace content::characters {

// Adds the character's input feeder to the root and returns it.
using InputFeederBuilder = std::function<engine::Ref<InputControllerBase>(engine::GameObject& root)>;

// What differs between the characters built on one body: who feeds the input, and (online) which health and death
// handlers keep the copies in step. An empty health or death builder gives the offline one.
struct CharacterKind {
  InputFeederBuilder addInput;
  std::function<engine::Ref<HealthControllerFramework>(engine::GameObject& root)> addHealth;
  std::function<engine::Ref<PlayerDeathHandler>(engine::GameObject& root)> addDeath;
};

void BuildCharacter(engine::GameObject& root, const CharacterKind& kind);
// The local player's feeder with its device actions.
engine::Ref<InputControllerBase> AddDeviceInput(engine::GameObject& root);
// The offline character with the local player's device input.
void BuildPlayer(engine::GameObject& root);

}  // namespace content::characters
