/*
 * Runs the practice mode from setup to an endless round. Initialize registers both sides, spawns
 * the human player, has the spawner place its dummies, then steps the match through its opening
 * states; a timer callback later puts the round into its running state. A killed dummy is hidden
 * and a delayed sequence brings the same object back, so its health subscription lasts until the
 * spawner is disabled.
 */
#include "modes/ShootRange.h"

#include <limits>

#include "app/scenes/ScenesLoaderManager.h"
#include "app/seams/MenuEvents.h"
#include "app/shared/GameSharedData.h"
#include "backend/GameDataManager.h"
#include "combat/camera/QVTCameraController.h"
#include "combat/hud/UIMobileControlsManager.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchManager.h"
#include "combat/player/InputControllerBase.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerInputController.h"
#include "combat/presentation/PlayerAudioListenerHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "modes/SpawnPointsContainerBase.h"
#include "toolkit/routines/SequenceBuilder.h"

using HalvernTools::SequenceBuilder;

// The tokens are stored first because the getters passed to the manager read those fields.
void ShootRange::SetupTeams() {
  *m_MyTeamToken = TeamToken(1);
  *m_EnemyTeamToken = TeamToken(2);
  (*m_Manager)->SetTeams({MyTeamToken(), EnemyTeamToken()});
  (*m_Manager)->SetMyTeamToken(MyTeamToken());
}

// A null player is stored too, which leaves MyPlayer() empty.
void ShootRange::SetControllerPlayer(engine::Ref<PlayerController> player) {
  if (player) player->PlayerSharedData()->IsControllable(true);
  *m_MyPlayer = player;
}

void ShootRange::SpawnPlayer(engine::Ref<engine::Transform> spawnPoint, TeamToken token) {
  // Without a prefab the manager gets no player at all, while a missing spawn point only moves the
  // spawn to the origin, unrotated.
  if (!m_PlayerPrefab) return;
  const engine::Vector3 position = spawnPoint ? spawnPoint->position() : engine::Vector3::zero();
  const engine::Quaternion rotation = spawnPoint ? spawnPoint->rotation() : engine::Quaternion::identity();
  engine::Ref<engine::GameObject> copy = engine::Instantiate(
      engine::Ref<engine::GameObject>(&m_PlayerPrefab->gameObject()), position, rotation, m_PlayersContainer);
  engine::Ref<PlayerController> character = copy->GetComponent<PlayerController>();
  // With no camera prefab the existing camera instance is used. Either way the result may be null,
  // hence the checks before each later use.
  engine::Ref<QVTCameraController> camera =
      m_PlayerCameraPrefab ? engine::Instantiate(m_PlayerCameraPrefab) : QVTCameraController::Instance();
  // Only a human input is given the camera, but the mobile controls take whichever input was
  // found.
  if (engine::Ref<InputControllerBase> input = copy->GetComponentInChildren<InputControllerBase>(true)) {
    if (engine::Ref<PlayerInputController> human = input.As<PlayerInputController>(); human && camera) {
      human->SetCamera(engine::Ref<IPlayerCamera>(camera));
    }
    if (engine::Ref<::UIMobileControlsManager> controls = UIMobileControlsManager()) controls->SetPlayerInput(input);
  }
  SetControllerPlayer(character);
  *m_MyCamera = camera;
  engine::Ref<PlayerAudioListenerHandler> listener = copy->AddComponent<PlayerAudioListenerHandler>();
  if (camera) listener->SetCamera(camera->GetComponent<engine::Camera>());

  // Team and name go into the shared profile before AddPlayer, so the manager receives it already
  // filled in.
  const std::shared_ptr<PlayerTeamProfile> profile = character->PlayerSharedData();
  profile->TeamToken(token);
  engine::Ref<GameDataManager> data = GameDataManager::Instance();
  profile->Name(data ? data->GetPlayerName() : std::string());
  (*m_Manager)->AddPlayer(profile);
}

// The order matters: the teams are registered before the player is added under token 1, and the
// dummies are in place before the first state change.
void ShootRange::Initialize(engine::Ref<MatchManager> manager) {
  MatchControllerBase::Initialize(manager);
  SetupTeams();
  SpawnPlayer(SpawnPoint, TeamToken(1));
  if (Spawner) Spawner->Initialize(engine::Ref<ShootRange>(this));
  MatchManager& hub = *manager;
  hub.SetState(::MatchState::PreMatchStart);
  hub.SetState(::MatchState::MatchStarted);
  // This one-second timer is the length of the pre-round phase; its completion triggers the
  // callback below.
  hub.SetTimer(GameSharedData::GetTime(), 1.0f);
  hub.SetState(::MatchState::PreRoundStart);
  engine::Ref<ShootRange> self(this);
  // The callback runs about a second later, so it first checks that the controller and its manager
  // still exist. Setting the duration to the largest float before the round starts keeps the timer
  // from ending the round.
  MatchManager::OnTimerCompletedOnce->Add([self] {
    if (!self || !*self->m_Manager) return;
    MatchManager& h = **self->m_Manager;
    h.SetTimer(GameSharedData::GetTime(), std::numeric_limits<float>::max());
    h.SetState(::MatchState::RoundStarted);
    h.SetState(::MatchState::RoundRunning);
  });
}

void ShootRange::OnEnable() {
  UIEvents::Game_Results_HomeButton->Subscribe(this, &ShootRange::HandleGoToHome);
  engine::SceneManager::sceneLoaded().Subscribe(this, &ShootRange::HandleSceneLoaded);
}

// Mirrors OnEnable, so a disabled controller reacts to neither the button nor scene loads.
void ShootRange::OnDisable() {
  UIEvents::Game_Results_HomeButton->Unsubscribe(this, &ShootRange::HandleGoToHome);
  engine::SceneManager::sceneLoaded().Unsubscribe(this, &ShootRange::HandleSceneLoaded);
}

void ShootRange::HandleGoToHome() {
  if (engine::Ref<ScenesLoaderManager> loader = ScenesLoaderManager::Instance()) loader->GetMainMenuScene();
}

// The range is loaded beside the base scenes: it is made the active one, so that what it makes stays in it.
void ShootRange::HandleSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
  // Scenes with index 0 or below keep their place: index 0 is skipped, index 3 becomes active.
  if (scene.buildIndex() <= 0) return;
  const bool active = engine::SceneManager::SetActiveScene(scene);
  engine::Log::Info("Scene Loaded = {0}", active);
}

void ShootRangeSpawner::Initialize(engine::Ref<ShootRange> controller) {
  m_Controller = controller;
  // The default count of 5 makes five independent draws; zero or a negative count places none.
  for (int i = 0; i < m_DummyCount; ++i) SpawnDummy(GetUnoccupiedPoint());
}

// Gives null when there is no container or its list is empty, which both users of the result allow
// for.
engine::Ref<engine::Transform> ShootRangeSpawner::GetUnoccupiedPoint() {
  return DummiesSpawnPoints ? DummiesSpawnPoints->GetRandomPoint() : engine::Ref<engine::Transform>();
}

void ShootRangeSpawner::SpawnDummy(engine::Ref<engine::Transform> point) {
  if (!m_Dummy) return;
  const engine::Vector3 position = point ? point->position() : engine::Vector3::zero();
  const engine::Quaternion rotation = point ? point->rotation() : engine::Quaternion::identity();
  engine::Ref<engine::GameObject> dummy = engine::Instantiate(m_Dummy, position, rotation, m_DummiesContainer);
  // A dummy without this health component is still placed and listed, but nothing watches its
  // death, so it is never revived.
  if (engine::Ref<HealthControllerFramework> health = dummy->GetComponent<HealthControllerFramework>()) {
    engine::Ref<ShootRangeSpawner> self(this);
    // The dummy is known here: a death record need not name its victim.
    m_HealthTokens->push_back(
        health->SubscribeOnStateChange(LifeToken(), [self, health](HealthState state, DamageArgs args) {
          // A victim already named in the record is kept; only an empty one is filled in, because
          // the handler finds the dummy through it.
          if (!args.VictimHealthComponent) args.VictimHealthComponent = engine::Ref<IHealth>(health);
          if (self) self->OnDummyHealthStateChanged(state, args);
        }));
  }
  m_DummiesList->push_back(dummy);
}

// Reacts to the Dead state alone, so other health changes, including those from a revival, pass
// through without effect.
void ShootRangeSpawner::OnDummyHealthStateChanged(HealthState state, const DamageArgs& record) {
  if (state != HealthState::Dead) return;
  engine::Ref<HealthControllerFramework> health = record.VictimHealthComponent.As<HealthControllerFramework>();
  if (!health) return;
  engine::Ref<engine::GameObject> dummy(&health->gameObject());
  // Hiding instead of destroying keeps the object and its health component valid for the sequence
  // below.
  dummy->SetActive(false);
  engine::Ref<ShootRangeSpawner> self(this);
  SequenceBuilder::Sequence()
      ->WaitForSeconds(kReviveDelay)
      ->Append([self, health, dummy] {
        // Any of the three may have been destroyed during the wait.
        if (!self || !health || !dummy) return;
        // Health is restored while the dummy is still hidden, so it does not reappear with the
        // health it died with.
        health->SetHealth(1.0f, DamageArgs());
        dummy->SetActive(true);
        // With no point available the dummy returns where it fell. Its rotation is left alone in
        // both cases.
        if (engine::Ref<engine::Transform> point = self->GetUnoccupiedPoint()) {
          dummy->transform().SetPosition(point->position());
        }
      })
      ->Run();
}

void ShootRangeSpawner::OnDisable() {
  // Dummies and tokens are paired by position, and the loop stops at the shorter list. Clearing
  // the tokens afterwards means a second disable has nothing to unsubscribe.
  for (std::size_t i = 0; i < m_DummiesList->size() && i < m_HealthTokens->size(); ++i) {
    engine::Ref<engine::GameObject> dummy = (*m_DummiesList)[i];
    if (!dummy) continue;
    if (engine::Ref<HealthControllerFramework> health = dummy->GetComponent<HealthControllerFramework>()) {
      health->UnsubscribeOnStateChange((*m_HealthTokens)[i]);
    }
  }
  m_HealthTokens->clear();
}
