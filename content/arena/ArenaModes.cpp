/*
 * Turns the bare arena into a playable offline match for one of three modes. A shared template
 * builds the arena, drops its camera, adds spawn points for both sides and hands the same
 * character, camera and player container to the spawn controller and to the mode. The arena leaves
 * its hub inactive, and waking it is the last step, because the mode must find its references and
 * the match HUD in place. The player's camera comes from a template registered ahead of scene
 * building.
 */
#include "content/arena/ArenaModes.h"

#include <string>
#include <type_traits>

#include "combat/camera/QVTCameraController.h"
#include "combat/match/MatchManager.h"
#include "combat/player/PlayerController.h"
#include "content/arena/ArenaParts.h"
#include "content/arena/ArenaScene.h"
#include "content/characters/CharacterTemplates.h"
#include "engine/core/Context.h"
#include "engine/core/Destroy.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "modes/DM_2TeamsMultiplayer.h"
#include "modes/DM_2TeamsSingleplayer.h"
#include "modes/MultiplayerNetworkSimulator.h"
#include "modes/PlayerSpawnController.h"
#include "modes/SpawnPointsContainerBase.h"
#include "modes/TDM_2TeamsMultiplayer.h"

namespace content::arena {

namespace {

// Side 1 in the south facing north, side 2 in the north facing south; the local seat (index 0) stands in front,
// the others a step behind, so it walks out unhindered.
engine::Ref<SpawnPointsContainerBase> ModeSpawnPoints(int team) {
  const std::string_view name = team == 1 ? kTeam1SpawnPoints : kTeam2SpawnPoints;
  engine::Ref<engine::GameObject> root = engine::GameObject::Create(std::string(name));
  engine::Ref<SpawnPointsContainerBase> container = root->AddComponent<SpawnPointsContainerBase>();
  const float side = team == 1 ? -1.0f : 1.0f;
  // Sideways offsets by seat, so the table needs at least kPlayersPerTeam entries.
  const float xs[] = {0.0f, -4.0f, 4.0f, -8.0f, 8.0f};
  for (int index = 0; index < DM_2TeamsSingleplayer::kPlayersPerTeam; ++index) {
    engine::Ref<engine::GameObject> point = engine::GameObject::Create(std::string(name) + "_" + std::to_string(index));
    point->transform().SetParent(root->transform(), false);
    const float depth = index == 0 ? 9.0f : 11.0f;
    // The side factor turns the layout by half a circle for side 2: index 1 stands at x 4, z -11
    // for side 1 and at x -4, z 11 for side 2, to the right of the front seat in both.
    point->transform().SetLocalPositionAndRotation(engine::Vector3(side * xs[index], 0.0f, side * depth),
                                                   engine::Quaternion::Euler(0.0f, team == 1 ? 0.0f : 180.0f, 0.0f));
    container->m_Points.push_back(&point->transform());
  }
  return container;
}

// Takes the same pose as the arena's own camera, which this one replaces.
void BuildPlayerCamera(engine::GameObject& root) {
  root.SetTag("MainCamera");
  root.transform().SetPositionAndRotation({0.0f, 12.0f, -8.0f}, engine::Quaternion::Euler(55.0f, 0.0f, 0.0f));
  root.AddComponent<engine::Camera>();
  AddArenaCamera(root);
}

template<class Mode>
void BuildModeScene(engine::Scene scene, ModesData::ModeType rules) {
  BuildArenaScene(scene);
  // The mode brings the player's own camera.
  for (const engine::Ref<QVTCameraController>& camera : engine::FindObjectsOfType<QVTCameraController>(true)) {
    // Matched by name, and destroyed at once so that its camera and audio listener are gone before
    // the mode is set up.
    if (camera->gameObject().name() == "Main Camera") engine::DestroyImmediate(&camera->gameObject());
  }

  engine::Ref<engine::GameObject> players = engine::GameObject::Create(std::string(kPlayersContainer));
  engine::Ref<SpawnPointsContainerBase> team1 = ModeSpawnPoints(1);
  engine::Ref<SpawnPointsContainerBase> team2 = ModeSpawnPoints(2);
  engine::Ref<PlayerController> character =
      engine::Templates::Get(CharacterTemplates::Player)->GetComponent<PlayerController>();
  engine::Ref<QVTCameraController> camera =
      engine::Templates::Get(kPlayerCameraTemplate)->GetComponent<QVTCameraController>();

  engine::Ref<engine::GameObject> spawning = engine::GameObject::Create("PlayerSpawnController");
  engine::Ref<PlayerSpawnController> spawn = spawning->AddComponent<PlayerSpawnController>();
  spawn->PlayersContainer = &players->transform();
  spawn->PlayerPrefab = character;
  spawn->PlayerCameraPrefab = camera;
  // The spawn controller is given side 1 only; the mode below gets both sides.
  spawn->m_PointsContainer = team1;

  // The hub is still inactive, so the search has to include inactive objects.
  engine::Ref<MatchManager> hub = engine::FindObjectOfType<MatchManager>(true);
  engine::Ref<Mode> mode = hub->gameObject().AddComponent<Mode>();
  mode->m_PlayerPrefab = character;
  mode->m_PlayersContainer = &players->transform();
  mode->m_PlayerCameraPrefab = camera;
  mode->m_Team1SpawnPoints = team1;
  mode->m_Team2SpawnPoints = team2;
  // The caller pairs the mode class with its rules: both round modes pass Rounds, the team
  // deathmatch passes Kills.
  mode->GameModeType = rules;
  // The single-player rounds take every step at once; the others go through the simulated transport.
  if constexpr (std::is_base_of_v<DM_2TeamsRoundsBase, Mode>) {
    // Compiled only for modes derived from DM_2TeamsRoundsBase, so another mode need not have
    // these two fields.
    mode->IsMasterClient = true;
    mode->Simulator = hub->gameObject().AddComponent<MultiplayerNetworkSimulator>();
  }
  // Replaces the list, leaving this mode as the hub's one controller.
  hub->MatchControllers = {engine::Ref<IMatchController>(mode)};
  UseMatchHud(*hub);
  hub->gameObject().SetActive(true);
}

// Has to run before BuildModeScene asks for the template, whose component it passes on as the
// camera prefab.
const engine::AutoRegistrar registerPlayerCamera(engine::RegistrarKind::GameContent, [](engine::Context&) {
  engine::Templates::Register(std::string(kPlayerCameraTemplate), BuildPlayerCamera);
});

}  // namespace

void BuildArenaRoundsScene(engine::Scene scene) {
  BuildModeScene<DM_2TeamsMultiplayer>(scene, ModesData::ModeType::Rounds);
}
void BuildArenaKillsScene(engine::Scene scene) {
  BuildModeScene<TDM_2TeamsMultiplayer>(scene, ModesData::ModeType::Kills);
}
void BuildArenaSingleplayerScene(engine::Scene scene) {
  BuildModeScene<DM_2TeamsSingleplayer>(scene, ModesData::ModeType::Rounds);
}

}  // namespace content::arena
