/*
 * Builds the shooting range in code: a floor with four walls, a player start, a row of dummy spawn
 * points with their spawner, and a hub object that carries the match controller. The work falls in
 * two stages. A registrar first puts the dummy's build function in the template table, and the
 * scene builder later fetches that template by the same name. The scene builder then links the
 * objects by hand, filling in the controller's fields while the hub is switched off.
 */
#include "content/range/ShootRangeScene.h"

#include <string>

#include "combat/camera/QVTCameraController.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchManager.h"
#include "combat/player/PlayerController.h"
#include "combat/projectiles/EnvironmentMaterialObject.h"
#include "content/arena/ArenaModes.h"
#include "content/arena/ArenaParts.h"
#include "content/characters/CharacterTemplates.h"
#include "content/hud/HudBuilders.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "modes/ShootRange.h"
#include "modes/SpawnPointsContainerBase.h"

namespace content::range {

namespace {

using engine::Vector3;

constexpr float kRangeWallHeight = 3.0f;
constexpr float kRangeWallThickness = 1.0f;

// Floor and walls are concrete for the hit effects.
void RangeBox(const std::string& name, std::string_view layer, const Vector3& centre, const Vector3& size,
              engine::Transform& parent) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
  go->transform().SetParent(parent, false);
  go->transform().SetLocalPosition(centre);
  go->SetLayer(engine::LayerMask::NameToLayer(layer));
  go->AddComponent<engine::BoxCollider>()->SetSize(size);
  go->AddComponent<EnvironmentMaterialObject>()->SetType("concrete");
  // Matched by object name, so renaming the floor in BuildRangeLevel would drop its floor
  // attributes without an error.
  if (name == "Floor") content::arena::AddFloorAttributes(*go);
}

void BuildRangeLevel() {
  engine::Ref<engine::GameObject> level = engine::GameObject::Create("Level");
  engine::Transform& root = level->transform();
  const float span = kRangeHalfSize * 2.0f;
  // With a half size of 10 the span is 20 and the wall centre 9.5, so a wall one unit thick
  // reaches from 9 to 10 and its outer face is flush with the floor's edge.
  const float wallCentre = kRangeHalfSize - kRangeWallThickness * 0.5f;
  const float wallY = kRangeWallHeight * 0.5f;
  // One unit thick and centred at -0.5, so the walking surface lies at height 0, where the walls,
  // the player start and the spawn points also stand.
  RangeBox("Floor", "Ground", {0.0f, -0.5f, 0.0f}, {span, 1.0f, span}, root);
  RangeBox("Wall_North", "Wall", {0.0f, wallY, wallCentre}, {span, kRangeWallHeight, kRangeWallThickness}, root);
  RangeBox("Wall_South", "Wall", {0.0f, wallY, -wallCentre}, {span, kRangeWallHeight, kRangeWallThickness}, root);
  // Each wall runs the full span, so neighbouring walls overlap at the corners and leave no gap.
  RangeBox("Wall_East", "Wall", {wallCentre, wallY, 0.0f}, {kRangeWallThickness, kRangeWallHeight, span}, root);
  RangeBox("Wall_West", "Wall", {-wallCentre, wallY, 0.0f}, {kRangeWallThickness, kRangeWallHeight, span}, root);
}

void BuildDummy(engine::GameObject& root) {
  root.SetLayer(engine::LayerMask::NameToLayer("Enemy"));
  engine::Ref<engine::CapsuleCollider> body = root.AddComponent<engine::CapsuleCollider>();
  // A centre at 1 with height 2 covers 0 to 2, which puts the dummy's origin at its feet and lets
  // it stand on a point at floor level.
  body->SetCenter({0.0f, 1.0f, 0.0f});
  body->SetRadius(0.5f);
  body->SetHeight(2.0f);
  root.AddComponent<HealthControllerFramework>();
}

engine::Ref<SpawnPointsContainerBase> BuildDummySpawnPoints() {
  engine::Ref<engine::GameObject> root = engine::GameObject::Create(std::string(kDummySpawnPoints));
  engine::Ref<SpawnPointsContainerBase> container = root->AddComponent<SpawnPointsContainerBase>();
  // Spreads the points over 12 units: six points give a step of 2.4 and x positions -6, -3.6,
  // -1.2, 1.2, 3.6 and 6. The count must be at least two, since the divisor is the count less one.
  const float step = 12.0f / static_cast<float>(kDummySpawnPointCount - 1);
  for (int index = 0; index < kDummySpawnPointCount; ++index) {
    engine::Ref<engine::GameObject> point =
        engine::GameObject::Create(std::string(kDummySpawnPoints) + "_" + std::to_string(index));
    point->transform().SetParent(root->transform(), false);
    // Every other point a step further back, so that neighbours do not stand in each other's line.
    const float depth = kDummyRowZ + (index % 2 == 0 ? 0.0f : 2.0f);
    // The half turn makes each point face south, towards the player start. Index 0 lands at z 5
    // and index 1 at z 7, both short of the north wall's inner face at 9.
    point->transform().SetLocalPositionAndRotation(Vector3(-6.0f + step * static_cast<float>(index), 0.0f, depth),
                                                   engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    container->m_Points.push_back(&point->transform());
  }
  return container;
}

// Runs through the registrar and not through a call in this scene, and has to be done before the
// scene builder asks for the dummy template.
const engine::AutoRegistrar registerRangeDummy(engine::RegistrarKind::GameContent, [](engine::Context&) {
  engine::Templates::Register(std::string(kDummyTemplate), BuildDummy);
});

}  // namespace

void BuildShootRangeScene(engine::Scene) {
  BuildRangeLevel();

  engine::Ref<engine::GameObject> start = engine::GameObject::Create(std::string(kPlayerStart));
  start->transform().SetPositionAndRotation({0.0f, 0.0f, kPlayerStartZ}, engine::Quaternion::identity());
  engine::Ref<engine::GameObject> players = engine::GameObject::Create("Players");
  engine::Ref<engine::GameObject> dummies = engine::GameObject::Create(std::string(kDummiesContainer));

  engine::Ref<ShootRangeSpawner> spawner =
      engine::GameObject::Create("ShootRangeSpawner")->AddComponent<ShootRangeSpawner>();
  spawner->DummiesSpawnPoints = BuildDummySpawnPoints();
  spawner->m_Dummy = engine::Templates::Get(kDummyTemplate);
  spawner->m_DummiesContainer = &dummies->transform();

  // The hub wakes last, once everything its controller reaches is in place.
  engine::Ref<engine::GameObject> hubObject = engine::GameObject::Create("MatchManager");
  // Goes off before the components are added and comes back on as the last step. Any new field of
  // the range or the hub has to be set between the two calls, or the controller wakes without it.
  hubObject->SetActive(false);
  engine::Ref<MatchManager> hub = hubObject->AddComponent<MatchManager>();
  engine::Ref<ShootRange> range = hubObject->AddComponent<ShootRange>();
  range->m_PlayerPrefab = engine::Templates::Get(CharacterTemplates::Player)->GetComponent<PlayerController>();
  range->m_PlayersContainer = &players->transform();
  range->m_PlayerCameraPrefab =
      engine::Templates::Get(content::arena::kPlayerCameraTemplate)->GetComponent<QVTCameraController>();
  range->SpawnPoint = &start->transform();
  range->Spawner = spawner;
  // The hub holds its controllers by interface, hence the conversion; the range is the single
  // entry.
  hub->MatchControllers = {engine::Ref<IMatchController>(range)};
  content::hud::AddMatchHud(*hub);
  hubObject->SetActive(true);
}

}  // namespace content::range
