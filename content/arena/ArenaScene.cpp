/*
 * Builds the arena from code: floor and walls, the navigation surface over them, gameplay areas
 * and heat map cells, spawn points, a camera and the inactive match hub with its bare HUD. The
 * floor's top lies at height zero, with north along positive z and east along positive x. The mode
 * builders start from this result and find its objects by name or type, so a rename here must be
 * followed there. Spawn poses are written and read back through the same naming helper.
 */
#include "content/arena/ArenaScene.h"

#include <string>

#include "combat/match/MatchManager.h"
#include "combat/projectiles/EnvironmentMaterialObject.h"
#include "content/arena/ArenaParts.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "modes/areas/GameplayArea.h"

namespace content::arena {

namespace {

using engine::Vector3;

constexpr std::string_view kSpawnRoot = "SpawnPoints";

// Floor and walls are concrete for the hit effects.
engine::GameObject& Box(const std::string& name, std::string_view layer, const Vector3& centre, const Vector3& size,
                        engine::Transform& parent) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
  go->transform().SetParent(parent, false);
  go->transform().SetLocalPosition(centre);
  go->SetLayer(engine::LayerMask::NameToLayer(layer));
  go->AddComponent<engine::BoxCollider>()->SetSize(size);
  go->AddComponent<EnvironmentMaterialObject>()->SetType("concrete");
  return *go;
}

// Three by three areas over the floor between the walls, triggers the characters report entering.
void AddGameplayAreas(engine::Transform& parent) {
  engine::Ref<engine::GameObject> holder = engine::GameObject::Create("GameplayAreas");
  holder->transform().SetParent(parent, false);
  engine::Ref<AreasContainer> container = holder->AddComponent<AreasContainer>();
  // Characters alone report areas; shots flying through them would only make pairs nobody reads.
  const int areaLayer = CharactersOnlyLayer("GameplayArea");
  // 28 across, from (15 - 1) * 2, so three columns give areas about 9.33 wide with centres at
  // -9.33, 0 and 9.33.
  const float inner = (kHalfSize - kWallThickness) * 2.0f;
  const float cell = inner / static_cast<float>(kAreaColumns);
  for (int row = 0; row < kAreaColumns; ++row) {
    for (int column = 0; column < kAreaColumns; ++column) {
      engine::Ref<engine::GameObject> go =
          engine::GameObject::Create("Area_" + std::to_string(row) + "_" + std::to_string(column));
      go->transform().SetParent(holder->transform(), false);
      go->transform().SetLocalPosition(Vector3(-inner * 0.5f + cell * (static_cast<float>(column) + 0.5f),
                                               kWallHeight * 0.5f,
                                               -inner * 0.5f + cell * (static_cast<float>(row) + 0.5f)));
      go->SetLayer(areaLayer);
      engine::Ref<engine::BoxCollider> box = go->AddComponent<engine::BoxCollider>();
      box->SetSize({cell, kWallHeight, cell});
      box->SetIsTrigger(true);
      // Appended row by row, so Area_1_2 sits at index 1 * 3 + 2 = 5.
      container->Areas.push_back(go->AddComponent<GameplayArea>());
    }
  }
}

}  // namespace

// The layer pairs are set in the physics engine as a whole, not per object, so the rule holds for
// whatever else is put on this layer. A repeated call sets the same values again.
int CharactersOnlyLayer(std::string_view name) {
  const int layer = engine::LayerMask::NameToLayer(name);
  const int player = engine::LayerMask::NameToLayer("Player");
  const int enemy = engine::LayerMask::NameToLayer("Enemy");
  for (int other = 0; other < 32; ++other) {
    // The last argument is true to ignore the pair. The loop covers all 32 layers, this one
    // included, and leaves contact on for Player and Enemy only.
    engine::Physics::IgnoreLayerCollision(layer, other, other != player && other != enemy);
  }
  return layer;
}

namespace {

// Gives Team1_0 for side 1, index 0. The scene builder and SpawnPoints both go through it, so
// written and searched names stay equal.
std::string SpawnName(int team, int index) { return "Team" + std::to_string(team) + "_" + std::to_string(index); }

}  // namespace

void BuildArenaScene(engine::Scene) {
  engine::Ref<engine::GameObject> level = engine::GameObject::Create("Level");
  engine::Transform& root = level->transform();
  // A wall's middle lies half a thickness in from the floor's edge: 15 - 0.5 = 14.5, so the wall
  // fills 14 to 15.
  const float wallCentre = kHalfSize - kWallThickness * 0.5f;
  const float span = kHalfSize * 2.0f;
  // One unit thick and centred at -0.5, so the walking surface is at height 0, where the spawn
  // points stand.
  AddFloorAttributes(Box("Floor", "Ground", {0.0f, -0.5f, 0.0f}, {span, 1.0f, span}, root));
  // The four outer walls each run the full 30, so they overlap in the corners and leave no gap.
  Box("Wall_North", "Wall", {0.0f, kWallHeight * 0.5f, wallCentre}, {span, kWallHeight, kWallThickness}, root);
  Box("Wall_South", "Wall", {0.0f, kWallHeight * 0.5f, -wallCentre}, {span, kWallHeight, kWallThickness}, root);
  Box("Wall_East", "Wall", {wallCentre, kWallHeight * 0.5f, 0.0f}, {kWallThickness, kWallHeight, span}, root);
  Box("Wall_West", "Wall", {-wallCentre, kWallHeight * 0.5f, 0.0f}, {kWallThickness, kWallHeight, span}, root);
  // A short wall in the east, off every line between the two sides' spawn points: cover to move round.
  Box("Wall_Inner", "Wall", {kInnerWallX, kWallHeight * 0.5f, 0.0f},
      {kWallThickness, kWallHeight, kInnerWallLength}, root);
  engine::Ref<engine::NavMeshSurface> navigation =
      engine::GameObject::Create("Navigation")->AddComponent<engine::NavMeshSurface>();
  // The area and heat map triggers sit on layers of their own and so stay out of the mesh.
  navigation->settings.layerMask = engine::LayerMask::GetMask("Ground", "Wall");
  AddGameplayAreas(root);
  AddHeatMapGrid(root);

  // Side 1 starts in the south-west facing north, side 2 in the north-east facing south.
  engine::Ref<engine::GameObject> spawns = engine::GameObject::Create(std::string(kSpawnRoot));
  for (int team = 1; team <= 2; ++team) {
    const float side = team == 1 ? -1.0f : 1.0f;
    for (int index = 0; index < 2; ++index) {
      engine::Ref<engine::GameObject> point = engine::GameObject::Create(SpawnName(team, index));
      point->transform().SetParent(spawns->transform(), false);
      // Side 1 gets x -10 and -6 at z -10, side 2 the opposite x 10 and 6 at z 10.
      point->transform().SetLocalPositionAndRotation(
          Vector3(side * (10.0f - 4.0f * static_cast<float>(index)), 0.0f, side * 10.0f),
          engine::Quaternion::Euler(0.0f, team == 1 ? 0.0f : 180.0f, 0.0f));
    }
  }

  AddOnlineSpawning();
  AddMatchListeners();

  // The offline and online mode builders look for this name to remove the camera; under another
  // name it would stay beside the player's own.
  engine::Ref<engine::GameObject> camera = engine::GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->transform().SetPositionAndRotation({0.0f, 12.0f, -8.0f}, engine::Quaternion::Euler(55.0f, 0.0f, 0.0f));
  camera->AddComponent<engine::Camera>();
  AddArenaCamera(*camera);

  engine::Ref<engine::GameObject> hub = engine::GameObject::Create("MatchManager");
  // Inactive before the component is added, so MatchManager does not wake without a controller.
  hub->SetActive(false);
  hub->AddComponent<MatchManager>();
  // Comes after MatchManager is added, since the HUD looks it up on the hub to hand over its
  // layer.
  AddArenaHud(*hub);
}

std::vector<engine::Ref<engine::Transform>> SpawnPoints(int team) {
  std::vector<engine::Ref<engine::Transform>> out;
  // Inactive objects are searched too, and only the first root of that name is read.
  for (const engine::Ref<engine::Transform>& t : engine::FindObjectsOfType<engine::Transform>(true)) {
    if (t->name() != kSpawnRoot) continue;
    // Counts up until a name is missing, so the indices must run on from 0 without a gap. Side 3
    // already stops at Team3_0 and gives an empty list.
    for (int index = 0;; ++index) {
      engine::Ref<engine::Transform> point = t->Find(SpawnName(team, index));
      if (!point) break;
      out.push_back(point);
    }
    break;
  }
  return out;
}

}  // namespace content::arena
