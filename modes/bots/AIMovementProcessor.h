#pragma once

#include <memory>
#include <vector>

#include "combat/match/DamageArgs.h"
#include "combat/match/MatchState.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "modes/bots/AIProcessorBase.h"

namespace engine {
class GameObject;
class NavMeshAgent;
}  // namespace engine
class AreaTriggerSender;
class GameplayArea;
class PlayerNearbyTargetsList;
class PlayerTeamProfile;

// The bot's legs. A navigation agent on a steering object of its own gives the direction, the object pulled back
// onto the bot every frame. Without a target the bot wanders between the map's areas, less visited ones first, now
// and then toward a random enemy's area; with one it heads for the target's area and, once there and near, to
// random points of it. A timed loop asks for dashes while a round runs and the next corner is far.
class AIMovementProcessor : public AIMovementProcessorBase,
                            public IPlayersNearbyListener,
                            public std::enable_shared_from_this<AIMovementProcessor> {
 public:
  static constexpr float kAgentSpeed = 100.0f;
  static constexpr float kAgentAngularSpeed = 5000.0f;
  static constexpr float kAgentAcceleration = 1000.0f;
  static constexpr float kSampleDistance = 100.0f;
  static constexpr float kArrivedDistance = 3.0f;
  static constexpr float kLostDistance = 1.0f;
  static constexpr float kNearTargetDistance = 7.5f;
  static constexpr float kDashCornerDistance = 6.0f;
  static constexpr double kStartWeight = 10.0;

  ~AIMovementProcessor() override;

  void Initialize(engine::Ref<AIInputController> context) override;
  void Uninitialize() override;
  void ProcessMoveInput(engine::Vector3& moveInput) override;
  void ProcessDashInput(bool& dash) override;
  void OnTargetChanged(engine::Ref<PlayerController> target) override;
  void OnTargetRemoved(engine::Ref<PlayerController> target) override;

  void RefreshNavMeshDestination();
  void SetDestination(engine::Vector3 point);

  engine::Ref<engine::NavMeshAgent> Agent() const { return m_Agent; }
  engine::Vector3 TargetPoint() const { return m_TargetPoint; }
  const std::vector<engine::Ref<GameplayArea>>& Areas() const { return m_AllAreasSortedLocally; }
  const std::vector<double>& AreaWeights() const { return m_AreaWeights; }

 private:
  void MatchManager_OnPlayerKilled(const DamageArgs& record);
  void MatchManager_OnPlayerRespawned(const std::shared_ptr<PlayerTeamProfile>& profile);
  void MatchManager_OnStateChanged(MatchState from, MatchState to);
  void AreaTriggerSender_OnAreaChangedGlobal(const engine::Ref<AreaTriggerSender>& sender);
  void DashLogicLoop();
  void ResetAgent();
  void Unsubscribe();
  bool HasAgent() const;
  engine::Ref<PlayerController> Bot() const;
  engine::Ref<AreaTriggerSender> MyArea();
  engine::Vector3 WanderPoint(bool& found);

  engine::Ref<engine::NavMeshAgent> m_Agent;
  engine::Ref<engine::GameObject> m_Steering;
  bool m_UseDash = false;
  engine::Ref<AreaTriggerSender> m_MyAreaTriggerSender;
  engine::Ref<AreaTriggerSender> m_Target;
  engine::Vector3 m_TargetPoint;
  std::vector<engine::Ref<GameplayArea>> m_AllAreasSortedLocally;
  std::vector<double> m_AreaWeights;
  engine::Ref<PlayerNearbyTargetsList> m_Sight;
  int m_KilledToken = 0;
  int m_RespawnedToken = 0;
  int m_StateToken = 0;
  int m_AreaToken = 0;
  bool m_Subscribed = false;
};
