#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/items/InventoryItem.h"
#include "app/ordering/BehaviourExecutionManager.h"
#include "app/settings/PlayerSharedSettings.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/player/IAimAssist.h"
#include "combat/player/IPlayerInventory.h"
#include "combat/player/IPlayerWeapon.h"
#include "combat/player/InputControllerBase.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerStatesFactory.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/QuietOptions.h"
#include "engine/motor/testing/FakeCharacterMotor.h"
#include "tests/combat/match/TestMatchController.h"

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

// A scripted feeder, as bots and tests drive a character.
class TestFeeder : public InputControllerBase {
  ENGINE_TYPE(TestFeeder, "Tests.TestFeeder", InputControllerBase)

 public:
  TestFeeder() = default;
};

struct Character {
  engine::Ref<engine::GameObject> object;
  engine::Ref<engine::FakeCharacterMotor> motor;
  engine::Ref<PlayerController> player;
  engine::Ref<TestFeeder> feeder;
  engine::Ref<PlayerTeamController> team;

  PlayerStatesFactory& States() const { return player->States(); }
  int StateIndex() const { return States().GetCurrentStateIndex(); }
};

// A context with the movement settings, a hub with its test controller, and characters on a fake motor. Frames of
// one physics step each.
class PlayerFixture : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  PlayerFixture() {
    engine::Resources::Register<PlayerSharedSettings>("Tests/PlayerSharedSettings");
    settings = engine::Resources::Load<PlayerSharedSettings>("Tests/PlayerSharedSettings");
    settings->WallProjectionLayers = 1 << kWallLayer;
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Match");
    go->SetActive(false);
    controller = go->AddComponent<TestMatchController>();
    hub = go->AddComponent<MatchManager>();
    hub->MatchControllers = {engine::Ref<IMatchController>(controller)};
    go->SetActive(true);
    hub->SetState(MatchState::PreRoundStart);
  }

  // The character's ordered components, as the templates list them. `configure` runs before the object wakes.
  template<class Configure>
  Character MakeCharacter(const std::string& name, Configure configure) {
    Character c;
    c.object = engine::GameObject::Create(name);
    c.object->SetActive(false);
    c.motor = c.object->AddComponent<engine::FakeCharacterMotor>();
    c.object->AddComponent<HealthControllerFramework>();
    c.team = c.object->AddComponent<PlayerTeamController>();
    c.player = c.object->AddComponent<PlayerController>();
    c.player->Motor = engine::Ref<engine::ICharacterMotor>(c.motor);
    c.player->SharedSettings = settings;
    c.team->Player = c.player;
    c.team->HealthController = c.object->GetComponent<HealthControllerFramework>();
    c.feeder = c.object->AddComponent<TestFeeder>();
    c.feeder->Player = c.player;
    engine::Ref<BehaviourExecutionManager> order = c.object->AddComponent<BehaviourExecutionManager>();
    order->MutableBehaviours() = {engine::Ref<OrderableBehaviour>(c.team), engine::Ref<OrderableBehaviour>(c.player),
                                  engine::Ref<OrderableBehaviour>(c.feeder)};
    configure(c);
    c.object->SetActive(true);
    return c;
  }
  Character MakeCharacter(const std::string& name = "Player") {
    return MakeCharacter(name, [](Character&) {});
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

  void Steps(int count) {
    for (int i = 0; i < count; ++i) ctx.Frame(kStep);
  }
  // Runs frames until the game clock has passed `seconds`, so the first dash is off cooldown.
  void RunUntil(float seconds) {
    while (engine::Time::time() < seconds) ctx.Frame(kStep);
  }

  static constexpr int kWallLayer = 6;

  engine::Context ctx{engine::testing::QuietOptions()};
  engine::Context::Scope scope{ctx};
  engine::Ref<PlayerSharedSettings> settings;
  engine::Ref<TestMatchController> controller;
  engine::Ref<MatchManager> hub;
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
