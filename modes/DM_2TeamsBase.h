#pragma once

#include <functional>

#include "combat/match/DamageArgs.h"
#include "combat/match/ITwoTeamsMatch.h"
#include "combat/match/MatchControllerBase.h"
#include "combat/match/MatchResultArgs.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/match/TeamToken.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class MatchManager;
class PlayerController;
class QVTCameraController;

// What every two-team mode shares: the two sides seen from this client, the round counter and the team points,
// the local character and camera, the published outcome, the kill reaction (score, then an optional respawn) and
// when shooting is allowed. The one place the results screens and the result posters read a match's outcome.
class DM_2TeamsBase : public MatchControllerBase, public ITwoTeamsMatch {
  ENGINE_TYPE_INFO(DM_2TeamsBase, "Tarnvale.Gameplay.DM_2TeamsBase", MatchControllerBase)

 public:
  static constexpr float kRespawnDelay = 2.0f;

  engine::NonSerialized<engine::Event<MatchResultArgs>> OnResultsFetched{
      engine::Event<MatchResultArgs>(engine::startsWithEmptyHandler)};
  // Listeners combine themselves into the field.
  engine::NonSerialized<std::function<void(int, int)>> OnTeamPointsChanged{[](int, int) {}};

  engine::NonSerialized<int> Round{0};
  engine::NonSerialized<int> MyTeamPoints{0};
  engine::NonSerialized<int> EnemyTeamPoints{0};

  engine::Ref<PlayerController> MyPlayer() const override { return *m_MyPlayer; }
  engine::Ref<QVTCameraController> MyCamera() const { return *m_MyCamera; }
  void MyCamera(engine::Ref<QVTCameraController> camera) { *m_MyCamera = camera; }
  TeamToken MyTeamToken() const { return *m_MyTeamToken; }
  TeamToken EnemyTeamToken() const { return *m_EnemyTeamToken; }
  // Both fields MyTeam until the first result.
  MatchResultArgs CurrentMatchResults() const override { return *m_CurrentMatchResults; }

  bool CanShootNow() override;
  // The hub, the teams, then the kill subscription.
  void Initialize(engine::Ref<MatchManager> manager) override;
  // Tokens 1 (this client's) and 2, published to the hub.
  virtual void SetupTeams();
  void OnDestroy() override;
  // The score, then the respawn.
  virtual void OnPlayerKilled(DamageArgs args);
  // With respawns allowed, the victim comes back 2 s later if a round is still being fought then.
  virtual void TryRespawnPlayer(DamageArgs args);
  virtual void HandleAddingScoreToKiller(DamageArgs args) = 0;

  int GetAlivePlayersFromTeam(TeamToken token) const;
  // A null profile is ignored.
  static void AddScore(const std::shared_ptr<PlayerTeamProfile>& profile);
  void FetchResults(MatchResultArgs args);
  void SetControllerPlayer(engine::Ref<PlayerController> player);
  void SetControllerCamera(engine::Ref<QVTCameraController> camera) { MyCamera(camera); }

 protected:
  DM_2TeamsBase() = default;
  DM_2TeamsBase(const DM_2TeamsBase&) = default;

  void MyTeamToken(TeamToken token) { *m_MyTeamToken = token; }
  void EnemyTeamToken(TeamToken token) { *m_EnemyTeamToken = token; }

  // A round is being fought: the only states in which its end may be decided, so that one round scores once.
  bool IsRoundBeingFought() const;
  // A point to the side with more players standing (the enemy side when level); the result for that side.
  MatchResultArgs AwardRoundToLivelierTeam();

  // One seat of an offline two-team match, registered with the hub. The local seat gets the follow camera, the
  // on-screen controls and the audio listener and is named "Human"; the others stand inert as "Ally n" or
  // "Enemy n". Each side goes on its own layer, so that the shots of one side hit the other. A missing point (an
  // empty list) puts the character at the origin.
  engine::Ref<PlayerController> SpawnOfflineSeat(const engine::Ref<PlayerController>& prefab,
                                                 const engine::Ref<engine::Transform>& container,
                                                 const engine::Ref<QVTCameraController>& cameraPrefab,
                                                 engine::Ref<engine::Transform> spawnPoint, TeamToken token,
                                                 bool isMine);

 private:
  void RespawnStep(const DamageArgs& args);

  engine::NonSerialized<engine::Ref<PlayerController>> m_MyPlayer;
  engine::NonSerialized<engine::Ref<QVTCameraController>> m_MyCamera;
  engine::NonSerialized<TeamToken> m_MyTeamToken;
  engine::NonSerialized<TeamToken> m_EnemyTeamToken;
  engine::NonSerialized<MatchResultArgs> m_CurrentMatchResults;
};
