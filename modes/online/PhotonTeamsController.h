#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "combat/match/MatchResultArgs.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/match/TeamToken.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "services/realtime/AnimatorSync.h"
#include "services/realtime/NetworkView.h"
#include "services/realtime/RealtimeCallbacks.h"

class IProjectile;
class MatchManager;
class PhotonInstantiateManager;
class PlayerController;
class PlayerInputController;
class PlayerSkinAttributes;
class RoomsPropsManager;

// What the two online two-team modes share on top of their offline rules (Base): the master decides every step
// and writes it into the room (RoomsPropsManager), every client, the master included, applies it when it comes
// back; the characters that the scene's spawning makes are set up here as their copies appear, on every client.
// The modes differ in how a kill scores, how a round is won and what the score record holds.
template<class Base>
class PhotonTeamsController : public Base, public services::realtime::RealtimeCallbacks {
 public:
  // Set in the scene.
  engine::Ref<PhotonInstantiateManager> photonInstantiateManager;
  engine::Ref<RoomsPropsManager> roomspropsManager;

  engine::NonSerialized<engine::Ref<engine::Transform>> myCharacter;
  engine::NonSerialized<engine::Ref<PlayerController>> m_PlayerController;
  engine::NonSerialized<engine::Ref<PlayerInputController>> m_PlayerInputController;

  void OnEnable() override;
  void OnDisable() override;
  // The hub wakes its controller before the controller's own enable: it listens from here on, so that the
  // characters spawned during the start are set up too.
  void Initialize(engine::Ref<MatchManager> manager) override;

  // Team token 1 for team code 1; this client's side from its own team code.
  void SetupTeams() override;
  void SpawnPlayers() override;
  // The match starts when the master has seen every player loaded ("MST" code 3).
  void StartMatch() override {}
  void HandleMatchStart(float time);

  void StartPreRound() override;
  void RPC_StartPreRound(float networkTime) override;
  void StartRound() override;
  void RPC_StartRound(float networkTime) override;
  void StartDrawRound() override;
  void RPC_StartDrawRound(float networkTime) override;
  void RPC_UpdateMatchTimer(float networkTime);
  virtual void HandleScoreFromMaster(std::vector<int> score) = 0;
  void MatchManager_OnPlayerLostReference(std::shared_ptr<PlayerTeamProfile> profile);

  // Character set-up, on every client for every copy.
  void PlayerController_OnPlayerSpawned(engine::Ref<PlayerController> character);
  void HandleHumanSpawned(const engine::Ref<PlayerController>& character,
                          const engine::Ref<services::realtime::NetworkView>& view);
  void HandleAISpawned(const engine::Ref<PlayerController>& character,
                       const engine::Ref<services::realtime::NetworkView>& view);
  void TryHandlePlayerSpawned(const engine::Ref<PlayerController>& character, int teamCode, const std::string& nickname,
                              const std::string& authID, bool isBot);
  void InitializeTheLocalPlayerAddOn();
  void HandleLayers(const engine::Ref<PlayerController>& character);
  void PhotonGamePlayManager_OnSkinChanged(engine::Ref<PlayerSkinAttributes> skin);
  void HandleCacheinganimatorData(const engine::Ref<PlayerSkinAttributes>& skin,
                                  const engine::Ref<services::realtime::AnimatorSync>& sync);
  void HandleEnemyProjectileSpawned(engine::Ref<IProjectile> projectile);
  // The results screen's home button.
  void HandleToHome();

  // A new master takes over the step that the old one left undone, and looks at the teams again.
  void OnMasterClientSwitched(const services::realtime::PlayerRef& newMasterClient) override;

 protected:
  PhotonTeamsController() = default;
  PhotonTeamsController(const PhotonTeamsController&) = default;

  // The step every client waits for the master to write; a master that takes over writes it.
  enum class PendingStep : std::uint8_t { None, PreRound, Round, DrawRound };

  static bool IsMaster();
  // Points of team 1 and team 2, whichever side this client is on.
  int Team1Points() const;
  int Team2Points() const;
  void SetPointsFromTeams(int team1Points, int team2Points);
  bool OnTeam1() const;
  // Profiles of the side whose characters are still in play and alive: one that left the room stands no more.
  int StandingInTeam(int teamCode) const;
  // After `seconds`: MatchEnded, Results and the timer stopped, once per match.
  void EndMatchAfter(float seconds);
  void WriteStep(PendingStep step);
  // RoundPaused unless the hub is paused already.
  void PauseOnce();

  void Listen(bool on);

  engine::NonSerialized<bool> m_Listening{false};
  engine::NonSerialized<PendingStep> m_PendingStep{PendingStep::None};
  engine::NonSerialized<bool> m_MatchEnding{false};
};
