#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/items/InventoryItem.h"
#include "combat/match/MatchState.h"
#include "combat/player/IAimAssist.h"
#include "combat/player/IPlayerInventory.h"
#include "combat/player/IPlayerWeapon.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerStatesFactory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/combat/CharacterRig.h"

namespace engine {

inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

}  // namespace engine

namespace player_test {

// A weapon as the controller sees it: a settable state and answers, and the states it was asked to queue.
class TestWeapon : public InventoryItem, public IPlayerWeapon {
  ENGINE_TYPE(TestWeapon, "Tests.TestWeapon", InventoryItem)

 public:
  TestWeapon() = default;

  PlayerWeaponState CurrentWeaponState() override { return state; }
  bool CanFireNow() override { return canFireNow; }
  bool CanQueueFire() override { return canQueueFire; }
  bool PassedBlockedStates() override { return passedBlockedStates; }
  void QueueWeaponState(PlayerWeaponState s) override { queued.push_back(s); }

  PlayerWeaponState state = PlayerWeaponState::Idle;
  bool canFireNow = false;
  bool canQueueFire = false;
  bool passedBlockedStates = true;
  std::vector<PlayerWeaponState> queued;
};

// An item that is no weapon (a skin, say).
class TestItem : public InventoryItem {
  ENGINE_TYPE(TestItem, "Tests.TestItem", InventoryItem)

 public:
  TestItem() = default;
};

class TestInventory : public engine::Behaviour, public IPlayerInventory {
  ENGINE_TYPE(TestInventory, "Tests.TestInventory", engine::Behaviour)

 public:
  TestInventory() = default;

  engine::Ref<InventoryItem> GetActiveItem() override {
    if (active < 0 || active >= static_cast<std::int32_t>(slots.size())) return nullptr;
    return slots[static_cast<std::size_t>(active)];
  }
  engine::Ref<InventoryItem> GetUtility() override { return utility; }
  std::int32_t ActiveSlotIndex() override { return active; }
  void Equip(std::int32_t index) override { equipped.push_back(active = index); }

  std::vector<engine::Ref<InventoryItem>> slots;
  engine::Ref<InventoryItem> utility;
  std::int32_t active = -1;
  std::vector<std::int32_t> equipped;
};

// Bends the look vector by a fixed offset, or fails.
class TestAimAssist : public engine::Behaviour, public IAimAssist {
  ENGINE_TYPE(TestAimAssist, "Tests.TestAimAssist", engine::Behaviour)

 public:
  TestAimAssist() = default;

  engine::Vector3 GetAimAssistInput(const engine::Vector3& input) override {
    if (fail) throw std::runtime_error("no target");
    return input + offset;
  }

  engine::Vector3 offset{0.0f, 0.0f, 0.5f};
  bool fail = false;
};

using combat_test::Character;
using combat_test::TestFeeder;

// A context with the movement settings, a hub with its test controller, and characters on a fake motor fed by a
// test feeder. Frames of one physics step each.
class PlayerFixture : public combat_test::CharacterFixture {
 protected:
  static constexpr float kStep = test_support::kFixedStep;
  static constexpr int kWallLayer = 6;

  PlayerFixture() : CharacterFixture(MatchState::PreRoundStart) {
    playerSettings->WallProjectionLayers = 1 << kWallLayer;
  }

  // `configure` runs before the object wakes.
  Character MakeCharacter(const std::string& name = "Player", const std::function<void(Character&)>& configure = {}) {
    return combat_test::MakeCharacter(name, {.feeder = true, .settings = playerSettings}, configure);
  }

  // An inventory holding one equipped weapon in slot 0, so the character has a speed.
  engine::Ref<TestWeapon> GiveWeapon(Character& c) {
    engine::Ref<TestInventory> inventory = c.object->AddComponent<TestInventory>();
    engine::Ref<engine::GameObject> weaponObject = engine::GameObject::Create("Weapon");
    engine::Ref<TestWeapon> weapon = weaponObject->AddComponent<TestWeapon>();
    weapon->IsEquipped = true;
    inventory->slots = {engine::Ref<InventoryItem>(weapon), nullptr};
    inventory->active = 0;
    c.player->PlayerInventory = engine::Ref<IPlayerInventory>(inventory);
    return weapon;
  }

  // Runs frames until the game clock has passed `seconds`, so the first dash is off cooldown.
  void RunUntil(float seconds) {
    while (engine::Time::time() < seconds) Step();
  }
};

// Records the state indexes of every OnPlayerStateChanged.
struct StateLog {
  explicit StateLog(PlayerController& player) {
    player.OnPlayerStateChanged.Subscribe([this](PlayerStatePtr last, PlayerStatePtr current) {
      changes.emplace_back(PlayerStatesFactory::IndexOf(last.get()), PlayerStatesFactory::IndexOf(current.get()));
    });
  }
  std::vector<std::pair<int, int>> changes;
};

}  // namespace player_test
