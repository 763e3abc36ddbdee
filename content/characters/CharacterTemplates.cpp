// The character template. The list order is the order the ordered components' lifecycle and frame work runs in; the
// skin loads inside its own awake, so everything that hears of new skins or equipped items comes before it.
#include "content/characters/CharacterTemplates.h"

#include "content/TemplateParts.h"
#include "content/characters/CharacterParts.h"

#include <string>
#include <utility>

#include "app/ordering/BehaviourExecutionManager.h"
#include "app/settings/PlayerSharedSettings.h"
#include "backend/match/CharacterAnalyticsListener.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerInputController.h"
#include "combat/presentation/AimingConeController.h"
#include "combat/presentation/PlayerSkinController.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/PlayerInventoryItemSpawner.h"
#include "combat/weapons/PlayerWeaponEventsWrapper.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/input/PlayerActions.h"
#include "engine/input/PlayerInput.h"
#include "engine/motor/KinematicCharacterMotor.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "modes/ReloadAllPlayerWeaponsOnPreMatchStart.h"
#include "modes/areas/GameplayArea.h"

namespace {

using content::Child;

constexpr float kCapsuleRadius = 0.5f;
constexpr float kCapsuleHeight = 2.0f;
// The follow camera tracks a point at chest height.
constexpr float kFollowPointHeight = 1.5f;

// How far the aiming cone reaches from the muzzle, in metres.
constexpr float kConeLength = 3.0f;

// One image of the aiming cone: a rect in metres in the cone's plane, about `pivot`.
engine::Ref<engine::Image> AddConeImage(engine::Transform& parent, const std::string& name, engine::Vector2 size,
                                        engine::Vector2 pivot, const engine::Color& color) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
  go->transform().SetParent(parent, false);
  engine::Ref<engine::RectTransform> rect = go->AddComponent<engine::RectTransform>();
  rect->SetPivot(pivot);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(engine::Vector2(0.0f, 0.0f));
  engine::Ref<engine::Image> image = go->AddComponent<engine::Image>();
  image->color = color;
  image->raycastTarget = false;
  return image;
}

}  // namespace

void content::characters::BuildCharacter(engine::GameObject& root, const CharacterKind& kind) {
  // The match modes move the character to the side's layer when they spawn it.
  root.SetLayer(engine::LayerMask::NameToLayer("Player"));
  root.SetTag("Player");

  engine::Ref<engine::CapsuleCollider> capsule = root.AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(kCapsuleRadius);
  capsule->SetHeight(kCapsuleHeight);
  capsule->SetCenter({0.0f, kCapsuleHeight * 0.5f, 0.0f});
  engine::Ref<engine::KinematicCharacterMotor> motor = root.AddComponent<engine::KinematicCharacterMotor>();
  // Reports the map area the capsule entered last.
  root.AddComponent<AreaTriggerSender>();
  root.AddComponent<ReloadAllPlayerWeaponsOnPreMatchStart>();
  // Hits look for the health on the struck collider's object: the capsule's.
  engine::Ref<HealthControllerFramework> health =
      kind.addHealth ? kind.addHealth(root) : root.AddComponent<HealthControllerFramework>();

  engine::Ref<PlayerTeamController> team = root.AddComponent<PlayerTeamController>();
  engine::Ref<PlayerController> player = root.AddComponent<PlayerController>();
  player->Motor = engine::Ref<engine::ICharacterMotor>(motor);
  player->MeshRoot = Child(root, "MeshRoot", engine::Vector3::zero());
  player->CameraFollowPoint = Child(root, "CameraFollowPoint", {0.0f, kFollowPointHeight, 0.0f});
  // The asset the backend's tuning writes into.
  player->SharedSettings = PlayerSharedSettings::Instance();
  team->Player = player;
  team->HealthController = health;

  engine::Ref<InputControllerBase> input = kind.addInput(root);
  input->Player = player;

  engine::Ref<PlayerInventoryController> inventory = root.AddComponent<PlayerInventoryController>();
  inventory->Player = player;
  player->PlayerInventory = engine::Ref<IPlayerInventory>(inventory);

  engine::Ref<PlayerWeaponEventsWrapper> relay = root.AddComponent<PlayerWeaponEventsWrapper>();
  relay->PlayerInventory = inventory;
  engine::Ref<PlayerSkinController> skin = root.AddComponent<PlayerSkinController>();
  skin->Player = player;
  skin->forceLoadSkinAtStart = true;
  engine::Ref<PlayerInventoryItemSpawner> spawner = root.AddComponent<PlayerInventoryItemSpawner>();
  spawner->skinController = skin;
  spawner->inventoryController = inventory;
  spawner->UseExternalItemFetching = false;

  // The wedge, its two edges and the group that fades them, moved to the muzzle while aiming. They lie flat, the
  // images' up pointing where the character faces, so turning them about their depth axis opens the wedge sideways.
  engine::Ref<engine::Transform> coneRoot = Child(root, "AimingCone", engine::Vector3::zero());
  coneRoot->SetLocalEulerAngles(engine::Vector3(90.0f, 0.0f, 0.0f));
  engine::Ref<AimingConeController> cone = root.AddComponent<AimingConeController>();
  cone->group = coneRoot->gameObject().AddComponent<engine::CanvasGroup>();
  cone->cone = AddConeImage(*coneRoot, "Cone", {2.0f * kConeLength, 2.0f * kConeLength}, {0.5f, 0.5f},
                            engine::Color(1.0f, 1.0f, 1.0f, 0.18f));
  // Filled from its top, the wedge is centred on the forward side once the controller turns it by half its width.
  cone->cone->fillMethod = engine::Image::FillMethod::Radial360;
  cone->cone->fillOrigin = engine::Image::Origin360::Top;
  cone->cone->fillClockwise = true;
  cone->leftEdge = AddConeImage(*coneRoot, "LeftEdge", {0.04f, kConeLength}, {0.5f, 0.0f},
                                engine::Color(1.0f, 1.0f, 1.0f, 0.6f));
  cone->rightEdge = AddConeImage(*coneRoot, "RightEdge", {0.04f, kConeLength}, {0.5f, 0.0f},
                                 engine::Color(1.0f, 1.0f, 1.0f, 0.6f));

  // The local player's first-time analytics; after the parts it listens to.
  root.AddComponent<CharacterAnalyticsListener>();

  CharacterParts parts{&root, team, player, health, input, inventory, relay, spawner, skin, kind.addDeath};
  const OrderedList death = AddDeathParts(parts);
  const OrderedList animation = AddAnimationParts(parts);
  AddHudParts(parts);

  OrderedList ordered = {engine::Ref<OrderableBehaviour>(team), engine::Ref<OrderableBehaviour>(player),
                         engine::Ref<OrderableBehaviour>(input), engine::Ref<OrderableBehaviour>(relay),
                         engine::Ref<OrderableBehaviour>(spawner)};
  ordered.insert(ordered.end(), death.begin(), death.end());
  ordered.insert(ordered.end(), animation.begin(), animation.end());
  ordered.push_back(engine::Ref<OrderableBehaviour>(cone));
  ordered.push_back(engine::Ref<OrderableBehaviour>(skin));
  root.AddComponent<BehaviourExecutionManager>()->MutableBehaviours() = std::move(ordered);
}

engine::Ref<InputControllerBase> content::characters::AddDeviceInput(engine::GameObject& root) {
  engine::Ref<engine::PlayerInput> devices = root.AddComponent<engine::PlayerInput>();
  for (const engine::InputAction& action : engine::PlayerActions::Create()) devices->AddAction(action);
  return engine::Ref<InputControllerBase>(root.AddComponent<PlayerInputController>());
}

void content::characters::BuildPlayer(engine::GameObject& root) { BuildCharacter(root, {AddDeviceInput, {}, {}}); }

namespace {

const engine::AutoRegistrar registerCharacters(engine::RegistrarKind::GameContent, [](engine::Context&) {
  engine::Templates::Register(std::string(CharacterTemplates::Player), content::characters::BuildPlayer);
});

}  // namespace
