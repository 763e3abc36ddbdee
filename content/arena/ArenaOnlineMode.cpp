/*
 * Adds what an online match needs to an arena already in the scene: the room channel and game
 * state objects, the result posters, the match HUD and one mode controller chosen by the rules.
 * The room objects come first, then the arena's camera goes, and only then are the HUD and the
 * controller attached to the hub. The controller is given the channel made at the start, so both
 * work with the same object.
 */
#include <string>

#include "combat/camera/QVTCameraController.h"
#include "combat/match/MatchManager.h"
#include "content/arena/ArenaModes.h"
#include "content/arena/ArenaOnline.h"
#include "content/arena/ArenaParts.h"
#include "engine/core/Destroy.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "modes/PhotonGameStateManager.h"
#include "modes/RoomsPropsManager.h"
#include "modes/online/DM_2PhotonTeamsMultiplayer.h"
#include "modes/online/PhotonInstantiateManager.h"
#include "modes/online/TDM_2PhotonTeamsMultiplayer.h"

namespace content::arena {

namespace {

template<class Mode>
void AddOnlineController(MatchManager& hub, ModesData::ModeType rules, engine::Ref<RoomsPropsManager> channel) {
  engine::Ref<Mode> mode = hub.gameObject().AddComponent<Mode>();
  // Created by the arena's own build, which therefore has to come first.
  mode->photonInstantiateManager = engine::FindObjectOfType<PhotonInstantiateManager>(true);
  mode->roomspropsManager = channel;
  mode->m_PlayerCameraPrefab = engine::Templates::Get(kPlayerCameraTemplate)->GetComponent<QVTCameraController>();
  mode->GameModeType = rules;
  // Assigned, not appended: the hub runs this mode alone.
  hub.MatchControllers = {engine::Ref<IMatchController>(mode)};
}

}  // namespace

void AddOnlineMode(ModesData::ModeType rules) {
  // Before any character: every client's "not started yet" must reach the room ahead of its players' "loaded".
  engine::Ref<RoomsPropsManager> channel =
      engine::GameObject::Create("RoomsPropsManager")->AddComponent<RoomsPropsManager>();
  engine::GameObject::Create("PhotonGameStateManager")->AddComponent<PhotonGameStateManager>();
  AddResultPosters();
  // The mode brings the player's own camera.
  for (const engine::Ref<QVTCameraController>& camera : engine::FindObjectsOfType<QVTCameraController>(true)) {
    if (camera->gameObject().name() == "Main Camera") engine::DestroyImmediate(&camera->gameObject());
  }
  engine::Ref<MatchManager> hub = engine::FindObjectOfType<MatchManager>(true);
  // Without a hub there is nothing to carry a controller; the objects made above stay in the
  // scene.
  if (!hub) return;
  UseMatchHud(*hub);
  // Only Kills picks the team deathmatch; any other value falls to the round controller.
  if (rules == ModesData::ModeType::Kills) {
    AddOnlineController<TDM_2PhotonTeamsMultiplayer>(*hub, rules, channel);
  } else {
    AddOnlineController<DM_2PhotonTeamsMultiplayer>(*hub, rules, channel);
  }
}

}  // namespace content::arena
