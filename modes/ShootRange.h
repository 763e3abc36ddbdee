#pragma once

#include <vector>

#include "combat/match/DamageArgs.h"
#include "combat/match/HealthState.h"
#include "combat/match/MatchControllerBase.h"
#include "combat/match/TeamToken.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

class PlayerController;
class QVTCameraController;
class SpawnPointsContainerBase;
class ShootRange;

// Places the range's dummies and brings each back 3 s after it is destroyed, at a random spawn point.
class ShootRangeSpawner : public engine::Behaviour {
  ENGINE_TYPE(ShootRangeSpawner, "ShootRangeSpawner", engine::Behaviour)

 public:
  static constexpr float kReviveDelay = 3.0f;

  ShootRangeSpawner() = default;
  ShootRangeSpawner(const ShootRangeSpawner&) = default;

  // Set in the scene.
  engine::Ref<SpawnPointsContainerBase> DummiesSpawnPoints;
  int m_DummyCount = 5;
  // Kept for the scene's sake: which dummies a new one must keep this far from is not settled, so points are
  // drawn uniformly and dummies may share one.
  float m_SpawnLimitRange = 1.0f;
  engine::Ref<engine::GameObject> m_Dummy;
  engine::Ref<engine::Transform> m_DummiesContainer;

  const std::vector<engine::Ref<engine::GameObject>>& Dummies() const { return *m_DummiesList; }

  void Initialize(engine::Ref<ShootRange> controller);
  void SpawnDummy(engine::Ref<engine::Transform> point);
  engine::Ref<engine::Transform> GetUnoccupiedPoint();

  void OnDisable() override;

 private:
  void OnDummyHealthStateChanged(HealthState state, const DamageArgs& record);

  engine::NonSerialized<std::vector<engine::Ref<engine::GameObject>>> m_DummiesList;
  engine::NonSerialized<std::vector<int>> m_HealthTokens;
  engine::NonSerialized<engine::Ref<ShootRange>> m_Controller;
};

// The practice mode's controller: one human on side 1 among the dummies, shots always allowed, and a round that
// runs for good about a second after the scene starts. While enabled it makes each loaded level the active scene
// and takes the results screen's home button back to the menu.
class ShootRange : public MatchControllerBase {
  ENGINE_TYPE(ShootRange, "ShootRange", MatchControllerBase)

 public:
  ShootRange() = default;
  ShootRange(const ShootRange&) = default;

  // Set in the scene.
  engine::Ref<PlayerController> m_PlayerPrefab;
  engine::Ref<engine::Transform> m_PlayersContainer;
  engine::Ref<QVTCameraController> m_PlayerCameraPrefab;
  engine::Ref<engine::Transform> SpawnPoint;
  engine::Ref<ShootRangeSpawner> Spawner;

  engine::Ref<PlayerController> MyPlayer() const { return *m_MyPlayer; }
  engine::Ref<QVTCameraController> MyCamera() const { return *m_MyCamera; }
  TeamToken MyTeamToken() const { return *m_MyTeamToken; }
  TeamToken EnemyTeamToken() const { return *m_EnemyTeamToken; }

  bool CanShootNow() override { return true; }
  void Initialize(engine::Ref<MatchManager> manager) override;
  virtual void SetupTeams();
  void SpawnPlayer(engine::Ref<engine::Transform> spawnPoint, TeamToken token);
  void SetControllerPlayer(engine::Ref<PlayerController> player);
  void HandleGoToHome();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);

  engine::NonSerialized<engine::Ref<PlayerController>> m_MyPlayer;
  engine::NonSerialized<engine::Ref<QVTCameraController>> m_MyCamera;
  engine::NonSerialized<TeamToken> m_MyTeamToken;
  engine::NonSerialized<TeamToken> m_EnemyTeamToken;
};
