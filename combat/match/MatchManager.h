#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "combat/match/DamageArgs.h"
#include "combat/match/IMatchController.h"
#include "combat/match/MatchEventQueue.h"
#include "combat/match/MatchState.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/match/TeamToken.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/singletons/SerializedBases.h"

class PlayerTeamController;

// The running match: the active mode, the state, the one match timer, the player registry, the local side, and
// the static events through which the rest of the game hears about the match. One per gameplay scene.
class MatchManager : public toolkit::SerializedBehaviour, public IMatchHardcodedReturnTypes, public IMatchState {
  ENGINE_TYPE(MatchManager, "Tarnvale.Gameplay.MatchManager", toolkit::SerializedBehaviour)

 public:
  using ProfilePtr = std::shared_ptr<PlayerTeamProfile>;

  MatchManager() = default;

  // The hub last created in this game copy; test it before use outside a match (a destroyed one reads as none).
  static engine::Ref<MatchManager> Instance() { return *instance; }

  // Subscribers add themselves when enabled and remove themselves when disabled.
  inline static engine::PerContext<engine::Event<MatchState, MatchState>> OnStateChanged;
  inline static engine::PerContext<engine::Event<ProfilePtr>> OnPlayerAdded;
  inline static engine::PerContext<engine::Event<ProfilePtr>> OnPlayerRegainedReference;
  inline static engine::PerContext<engine::Event<ProfilePtr>> OnPlayerLostReference;
  inline static engine::PerContext<engine::Event<ProfilePtr>> OnPlayerRemoved;
  inline static engine::PerContext<engine::Event<DamageArgs>> OnPlayerKilled;
  inline static engine::PerContext<engine::Event<ProfilePtr>> OnPlayerRespawned;
  inline static engine::PerContext<engine::Event<engine::Ref<IMatchController>>> OnControllerInitialized;
  inline static engine::PerContext<engine::Event<>> OnClearPlayerList;
  inline static engine::PerContext<engine::Event<>> OnTimerChanged;
  inline static engine::PerContext<engine::Event<>> OnTimerCompleted;
  // Not an event: a queue emptied by every SetTimer.
  inline static engine::PerContext<MatchEventQueue> OnTimerCompletedOnce;

  // Registration order; the registry outlives the characters.
  engine::NonSerialized<std::vector<ProfilePtr>> Players;
  // Set in the scene.
  std::vector<engine::Ref<IMatchController>> MatchControllers;
  TeamToken MyTeamToken;
  std::vector<TeamToken> Teams;
  engine::Ref<engine::RectTransform> UIBehaviourParent;
  MatchControllerIndex MatchControllerToActivate;

  // Activation: Instance, then the controller at MatchControllerToActivate. A bad index or an empty slot throws.
  void Awake() override;
  // Lost references, then the timer.
  void Update() override;

  // The active controller's answers; they throw without one.
  bool CanShootNow() override;
  void SetState(MatchState state) override;
  MatchState GetState() override;
  bool IsGameRunning();

  engine::Ref<IMatchController> CurrentMatchController() const { return m_CurrentMatchController; }
  void CurrentMatchController(engine::Ref<IMatchController> controller) { m_CurrentMatchController = controller; }

  // On the game clock (GameSharedData::GetTime), seconds.
  void SetTimer(float startTime, float timerDuration);
  void StopTimer();
  float GetTimer() const;
  float GetMatchStartTime() const { return m_TimerStartTime; }
  MatchTimerState GetTimerState() const { return m_MatchTimerState; }
  // The states before and given to the last SetState.
  MatchState LastState() const { return m_LastState; }
  MatchState CurrentState() const { return m_CurrentState; }
  // Rounds begun on this hub: one at each PreRoundStart, and at a RoundStarted that no PreRoundStart led into.
  int Round() const { return m_Round; }

  void SetTeams(std::vector<TeamToken> teams) { Teams = std::move(teams); }
  void SetMyTeamToken(TeamToken token) { MyTeamToken = token; }

  // Registers a character's profile, or rebinds the registered profile with the same AuthID to it.
  void AddPlayer(ProfilePtr profile);
  ProfilePtr GetPlayer(std::int32_t ViewID) const;
  // A blank id finds nothing.
  ProfilePtr GetPlayer(std::string_view AuthID) const;
  ProfilePtr GetPlayer(const char* AuthID) const { return GetPlayer(std::string_view(AuthID)); }
  ProfilePtr GetPlayer(const engine::Ref<PlayerTeamController>& controller) const;
  // The local human: controllable and not a bot.
  ProfilePtr GetPlayer() const;
  void ClearPlayersList();

  // Called at once with the active controller when there is one, then at every activation.
  int RegisterControllerInitializedEvent(std::function<void(engine::Ref<IMatchController>)> callback);
  void UnregisterControllerInitializedEvent(int token);
  template<class Owner, class Self>
    requires std::is_base_of_v<Owner, Self>
  void RegisterControllerInitializedEvent(Self* owner, void (Owner::*fn)(engine::Ref<IMatchController>)) {
    if (m_CurrentMatchController->IsAlive()) (static_cast<Owner*>(owner)->*fn)(m_CurrentMatchController);
    OnControllerInitialized->Subscribe(owner, fn);
  }
  template<class Owner, class Self>
    requires std::is_base_of_v<Owner, Self>
  void UnregisterControllerInitializedEvent(Self* owner, void (Owner::*fn)(engine::Ref<IMatchController>)) {
    OnControllerInitialized->Unsubscribe(owner, fn);
  }

  // Activates, in list order, every controller that is a T.
  template<class T>
  void Initialize() {
    const std::vector<engine::Ref<IMatchController>> controllers = MatchControllers;
    for (const engine::Ref<IMatchController>& controller : controllers) {
      if (dynamic_cast<T*>(controller.TryGet()) != nullptr) Activate(controller);
    }
  }

 private:
  void Activate(engine::Ref<IMatchController> controller);
  void CheckLostReferences();
  void UpdateTimer();
  void HandlePlayerKilled(DamageArgs args);
  void HandlePlayerRespawned(engine::Ref<PlayerTeamController> controller);
  IMatchState& ActiveState();
  IMatchHardcodedReturnTypes& ActiveRules();

  inline static engine::PerContext<engine::Ref<MatchManager>> instance;

  engine::NonSerialized<MatchState> m_LastState{MatchState::Unknown};
  engine::NonSerialized<MatchState> m_CurrentState{MatchState::Unknown};
  engine::NonSerialized<int> m_Round{0};
  engine::NonSerialized<engine::Ref<IMatchController>> m_CurrentMatchController;
  engine::NonSerialized<MatchTimerState> m_MatchTimerState{MatchTimerState::Paused};
  engine::NonSerialized<float> m_TimerStartTime{0.0f};
  engine::NonSerialized<float> m_TimerDuration{0.0f};
};
