/*
 * Builds a combat character from code. MakeCharacter creates an inactive object, adds the
 * components chosen in CharacterParts, wires their references by hand, records an execution order
 * and only then activates the object. The returned Character holds a Ref to each part that was
 * added, and the Refs of the other parts stay empty. The optional parts lean on one another: the
 * inventory needs the player, and the animation takes its references from the inventory's parts.
 * CharacterFixture supplies the settings and the match hub that such characters run against.
 */
#pragma once

// The one hand-wired character of the combat tests, which do not link the content and so have no character
// template: the parts a test asks for, in the template's component order.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ordering/BehaviourExecutionManager.h"
#include "app/settings/PlayerSharedSettings.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/IPlayerCharacter.h"
#include "combat/match/MatchState.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/match/TeamToken.h"
#include "combat/player/InputControllerBase.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerStatesFactory.h"
#include "combat/presentation/AimingConeController.h"
#include "combat/presentation/PlayerAnimatorController.h"
#include "combat/presentation/PlayerAnimatorEventsController.h"
#include "combat/presentation/PlayerSkinAttributes.h"
#include "combat/presentation/PlayerSkinController.h"
#include "combat/presentation/PlayerWeaponSwitchAnimationHandler.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/PlayerInventoryItemSpawner.h"
#include "combat/weapons/PlayerWeaponEventsWrapper.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/motor/ICharacterMotor.h"
#include "engine/motor/testing/FakeCharacterMotor.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/combat/match/TestMatchController.h"
#include "tests/support/ContextFixture.h"

namespace combat_test {

// Stands in for the character class where a test needs none: answers the profile and the state-index event.
class FakeCharacter : public engine::Behaviour, public IPlayerCharacter {
  ENGINE_TYPE(FakeCharacter, "Tests.FakeCharacter", engine::Behaviour)

 public:
  FakeCharacter() = default;

  std::shared_ptr<PlayerTeamProfile> PlayerSharedData() override {
    // Made on the first request, so the team controller must already be on the object for
    // GetComponent to find it. Later calls return the same profile, and one that a test assigned
    // beforehand is kept.
    if (!profile) profile = std::make_shared<PlayerTeamProfile>(GetComponent<PlayerTeamController>(), -1);
    return profile;
  }
  engine::Ref<PlayerController> AsPlayerController() override { return nullptr; }
  engine::Event<int, int>& OnPlayerStateIndexChanged() override { return stateChanged; }

  // The new index is stored before the event fires, so a listener that reads `current` already
  // sees it. The first ChangeState(3) invokes (NoStateIndex, 3); setting the same index again
  // still fires.
  void ChangeState(int index) {
    const int last = current;
    current = index;
    stateChanged.Invoke(last, current);
  }

  std::shared_ptr<PlayerTeamProfile> profile;
  engine::Event<int, int> stateChanged;
  int current = IPlayerCharacter::NoStateIndex;
};

// A motor that never moves: tests set the velocity the character reads.
class StillMotor final : public engine::Behaviour, public engine::ICharacterMotor {
  ENGINE_TYPE(StillMotor, "Tests.StillMotor", engine::Behaviour)

 public:
  StillMotor() = default;

  // Nothing here turns the velocity into movement, so a character can report speed while it stays
  // in place.
  engine::Vector3 velocity;

  engine::Ref<engine::ICharacterController> CharacterController() const override { return {}; }
  void SetCharacterController(engine::Ref<engine::ICharacterController>) override {}
  // Both reports are the same constant, so no landing or take-off ever shows between two steps.
  const engine::CharacterGroundingReport& GroundingStatus() const override { return grounding; }
  const engine::CharacterGroundingReport& LastGroundingStatus() const override { return grounding; }
  engine::Vector3 Velocity() const override { return velocity; }
  engine::Vector3 CharacterUp() const override { return engine::Vector3::up(); }
  engine::Vector3 TransientPosition() const override { return transform().position(); }
  engine::Quaternion TransientRotation() const override { return transform().rotation(); }
  void SetTransientPosition(const engine::Vector3& p) override { transform().SetPosition(p); }
  // The flag is ignored: the pose lands on the transform at once in both cases.
  void SetPositionAndRotation(const engine::Vector3& p, const engine::Quaternion& q, bool) override {
    transform().SetPositionAndRotation(p, q);
  }
  // The direction comes back unprojected, which fits horizontal directions on the level ground
  // that the grounding report describes.
  engine::Vector3 GetDirectionTangentToSurface(const engine::Vector3& d, const engine::Vector3&) const override {
    return d;
  }
  engine::Ref<engine::CapsuleCollider> Capsule() const override { return {}; }
  float CapsuleRadius() const override { return 0.5f; }
  float CapsuleHeight() const override { return 2.0f; }
  float CapsuleYOffset() const override { return 1.0f; }
  // Forwarded to the behaviour's own flag, so the motor has a single enabled state whichever base
  // it is reached through.
  bool enabled() const override { return Behaviour::enabled(); }
  void SetEnabled(bool value) override { Behaviour::SetEnabled(value); }
  bool Interpolate() const override { return false; }
  void SetInterpolate(bool) override {}
  void Simulate(float) override {}

 private:
  engine::CharacterGroundingReport grounding{true, true, engine::Vector3::up(), engine::Vector3::zero(),
                                             engine::Ref<engine::Collider>()};
};

// A scripted feeder, as bots and tests drive a character.
class TestFeeder : public InputControllerBase {
  ENGINE_TYPE(TestFeeder, "Tests.TestFeeder", InputControllerBase)

 public:
  TestFeeder() = default;
};

// What a character is made of. Without `player` it is health, team controller and a stand-in for the character
// class; with it, the character class on a stepping stand-in motor (or one that never moves).
struct CharacterParts {
  // The inventory block dereferences the player, so `inventory` may be set only while this is
  // true. Without a player, `bot` and `meshRoot` are ignored.
  bool player = true;
  // Read only with `player`; it then replaces the stepping motor, so Character::motor stays empty.
  bool stillMotor = false;
  bool meshRoot = false;
  bool feeder = false;
  // Inventory, weapon events, skins (loading the saved skin when the character starts, unless told) and the item
  // spawner.
  bool inventory = false;
  bool loadSkin = true;
  // Without `inventory` these parts are still added, but their skin, weapon event and inventory
  // Refs are empty.
  bool animation = false;
  bool aimingCone = false;
  // When set, the profile is made before the character wakes, a bot's or not.
  std::optional<bool> bot = std::nullopt;
  // The profile's team, when not 0.
  int side = 0;
  engine::Ref<PlayerSharedSettings> settings = nullptr;
};

// Handles to what MakeCharacter added. Exactly one of `character` and `player` is set, and at most
// one of `motor` and `stillMotor`.
struct Character {
  engine::Ref<engine::GameObject> object;
  engine::Ref<HealthControllerFramework> health;
  engine::Ref<PlayerTeamController> team;
  engine::Ref<FakeCharacter> character;
  engine::Ref<PlayerController> player;
  engine::Ref<engine::FakeCharacterMotor> motor;
  engine::Ref<StillMotor> stillMotor;
  engine::Ref<TestFeeder> feeder;
  engine::Ref<PlayerInventoryController> inventory;
  engine::Ref<PlayerWeaponEventsWrapper> events;
  engine::Ref<PlayerSkinController> skins;
  engine::Ref<PlayerInventoryItemSpawner> spawner;
  engine::Ref<PlayerAnimatorController> animation;
  engine::Ref<PlayerAnimatorEventsController> footsteps;
  engine::Ref<PlayerWeaponSwitchAnimationHandler> weaponSwitch;
  engine::Ref<AimingConeController> cone;

  std::shared_ptr<PlayerTeamProfile> Profile() const {
    return player ? player->PlayerSharedData() : character->PlayerSharedData();
  }
  PlayerStatesFactory& States() const { return player->States(); }
  int StateIndex() const { return States().GetCurrentStateIndex(); }
  // Read anew at each call, so it follows a change of skin, while a Ref kept from an earlier call
  // does not. It needs the inventory part, which brings the skin controller.
  engine::Ref<PlayerSkinAttributes> skin() const { return *skins->CurrentSkin; }
  engine::Animator& animator() const { return *skin()->Animator; }
};

inline engine::Ref<engine::GameObject> ChildOf(engine::GameObject& parent, const std::string& name) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
  go->transform().SetParent(parent.transform(), false);
  return go;
}

// `configure` runs last before the object wakes.
inline Character MakeCharacter(const std::string& name, const CharacterParts& parts,
                               const std::function<void(Character&)>& configure = {}) {
  Character c;
  c.object = engine::GameObject::Create(name);
  // Inactive while it is built: the parts must not wake before their references are wired and the
  // execution order is filled.
  c.object->SetActive(false);
  // Typed as the interface so that the player can take either motor; it stays empty without a
  // player.
  engine::Ref<engine::ICharacterMotor> motor;
  if (parts.player && parts.stillMotor) {
    c.stillMotor = c.object->AddComponent<StillMotor>();
    motor = engine::Ref<engine::ICharacterMotor>(c.stillMotor);
  } else if (parts.player) {
    c.motor = c.object->AddComponent<engine::FakeCharacterMotor>();
    motor = engine::Ref<engine::ICharacterMotor>(c.motor);
  }
  c.health = c.object->AddComponent<HealthControllerFramework>();
  c.team = c.object->AddComponent<PlayerTeamController>();
  c.team->HealthController = c.health;
  std::vector<engine::Ref<OrderableBehaviour>> order{engine::Ref<OrderableBehaviour>(c.team)};
  if (!parts.player) {
    c.character = c.object->AddComponent<FakeCharacter>();
  } else {
    c.player = c.object->AddComponent<PlayerController>();
    c.player->Motor = motor;
    c.player->SharedSettings = parts.settings;
    if (parts.meshRoot) c.player->MeshRoot = ChildOf(*c.object, "MeshRoot")->transform();
    c.team->Player = c.player;
    order.emplace_back(c.player);
  }
  if (parts.feeder) {
    c.feeder = c.object->AddComponent<TestFeeder>();
    c.feeder->Player = c.player;
    order.emplace_back(c.feeder);
  }
  if (parts.inventory) {
    c.inventory = c.object->AddComponent<PlayerInventoryController>();
    // Player and inventory refer to each other; the player holds its side through the
    // IPlayerInventory interface.
    c.inventory->Player = c.player;
    c.player->PlayerInventory = engine::Ref<IPlayerInventory>(c.inventory);
    c.events = c.object->AddComponent<PlayerWeaponEventsWrapper>();
    c.events->PlayerInventory = c.inventory;
    c.skins = c.object->AddComponent<PlayerSkinController>();
    c.skins->Player = c.player;
    c.skins->forceLoadSkinAtStart = parts.loadSkin;
    c.spawner = c.object->AddComponent<PlayerInventoryItemSpawner>();
    c.spawner->skinController = c.skins;
    c.spawner->inventoryController = c.inventory;
    order.emplace_back(c.events);
    order.emplace_back(c.spawner);
  }
  if (parts.animation) {
    c.animation = c.object->AddComponent<PlayerAnimatorController>();
    c.animation->PlayerSkin = c.skins;
    c.animation->Player = c.player;
    c.animation->WeaponEvents = c.events;
    c.footsteps = c.object->AddComponent<PlayerAnimatorEventsController>();
    c.footsteps->SkinController = c.skins;
    c.weaponSwitch = c.object->AddComponent<PlayerWeaponSwitchAnimationHandler>();
    c.weaponSwitch->PlayerInventory = c.inventory;
    order.emplace_back(c.animation);
    order.emplace_back(c.footsteps);
    order.emplace_back(c.weaponSwitch);
  }
  if (parts.aimingCone) {
    // The group and the images live on a child object, while the controller sits on the character
    // itself.
    engine::Ref<engine::GameObject> coneRoot = ChildOf(*c.object, "Cone");
    c.cone = c.object->AddComponent<AimingConeController>();
    c.cone->group = coneRoot->AddComponent<engine::CanvasGroup>();
    // Each pair binds a child's name to the address of the controller field it fills, so one loop
    // body creates and assigns all three images.
    for (auto [part, image] : {std::pair{"ConeImage", &c.cone->cone}, std::pair{"LeftEdge", &c.cone->leftEdge},
                               std::pair{"RightEdge", &c.cone->rightEdge}}) {
      *image = ChildOf(*coneRoot, part)->AddComponent<engine::Image>();
    }
    order.emplace_back(c.cone);
  }
  // The skin controller goes last although it was added earlier. With every part on, the order is
  // team, player, feeder, events, spawner, animation, footsteps, weapon switch, cone, skins.
  if (parts.inventory) order.emplace_back(c.skins);
  // Tests whether a value was given, not the value: `bot = false` still makes the profile here and
  // marks it as no bot.
  if (parts.player && parts.bot) c.player->PlayerSharedData()->IsBot(*parts.bot);
  // In place before activation, so the manager has its list when the object wakes. `order` is
  // moved from and must not be used below.
  c.object->AddComponent<BehaviourExecutionManager>()->MutableBehaviours() = std::move(order);
  if (configure) configure(c);
  c.object->SetActive(true);
  // Applied after the wake-up, to a profile that the parts may already be using. For side 0 the
  // setter is not called at all.
  if (parts.side != 0) c.Profile()->TeamToken(TeamToken(parts.side));
  return c;
}

// A Context with the movement settings and a hub run by the test controller in `state`; frames of one fixed step.
class CharacterFixture : public test_support::ContextFixture {
 protected:
  // The members below are initialised before this body runs, so `hub` is already set here.
  explicit CharacterFixture(MatchState state) { hub->SetState(state); }

  // Declaration order matters: the settings are registered before the match is built, and
  // `controller` and `hub` are copied out of `match`, so it must stay above them.
  engine::Ref<PlayerSharedSettings> playerSettings = RegisterPlayerSettings();
  TestMatch<> match;
  engine::Ref<TestMatchController> controller = match.controller;
  engine::Ref<MatchManager> hub = match.hub;

 private:
  // Static because it runs while the fixture's members are still being initialised. Load finds the
  // asset only under the path registered just before.
  static engine::Ref<PlayerSharedSettings> RegisterPlayerSettings() {
    engine::Resources::Register<PlayerSharedSettings>("Tests/PlayerSharedSettings");
    return engine::Resources::Load<PlayerSharedSettings>("Tests/PlayerSharedSettings");
  }
};

}  // namespace combat_test
