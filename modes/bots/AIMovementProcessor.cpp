/*
 * Turns the path of a navigation agent into a move vector for the bot. Initialize subscribes to
 * match and area events, creates the steering object with its agent and lists the map's areas with
 * their weights. ProcessMoveInput then reads the agent's heading and calls
 * RefreshNavMeshDestination for a new goal on arrival; a new target, the target's change of area
 * and the bot's own respawn call it too. A set m_Agent also marks the processor as running, so a
 * timer that fires after Uninitialize does nothing.
 */
#include "modes/bots/AIMovementProcessor.h"

#include <algorithm>
#include <numeric>

#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/player/PlayerController.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "modes/areas/GameplayArea.h"
#include "modes/bots/AIInputController.h"
#include "modes/bots/PlayerNearbyTargetsList.h"
#include "toolkit/routines/SequenceBuilder.h"

using HalvernTools::SequenceBuilder;

namespace {

// Drops the height and scales the rest to length one: (3, 7, 4) becomes (0.6, 0, 0.8). A vector
// pointing straight up or down has almost no flat part and gives zero instead of a division by
// nearly nothing.
engine::Vector3 FlatNormalized(engine::Vector3 v) {
  v.y = 0.0f;
  return v.magnitude() > 1e-5f ? v.normalized() : engine::Vector3::zero();
}

// The first entry whose running sum of weights passes a random share of their total.
std::size_t WeightedRandomIndex(const std::vector<double>& weights) {
  const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
  // With weights 10, 5 and 10 the total is 25; a random share of 0.5 makes the pick 12.5, the
  // running sums are 10 and then 15, and index 1 is returned.
  const double pick = static_cast<double>(engine::Random::value()) * total;
  double sum = 0.0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    sum += weights[i];
    if (sum > pick) return i;
  }
  // Reached when no sum exceeds the pick, as when the share is exactly 1 or all weights are zero.
  // For an empty list the 0 is not a valid index, so the caller must rule that case out first, as
  // WanderPoint does.
  return weights.empty() ? 0 : weights.size() - 1;
}

}  // namespace

AIMovementProcessor::~AIMovementProcessor() {
  // A processor dropped without being stopped (its bot's scene went) leaves no steering object; its subscriptions
  // end with it.
  if (m_Steering) engine::Destroy(m_Steering);
}

engine::Ref<PlayerController> AIMovementProcessor::Bot() const {
  return Context ? Context->Player : engine::Ref<PlayerController>();
}

bool AIMovementProcessor::HasAgent() const { return static_cast<bool>(m_Agent); }

engine::Ref<AreaTriggerSender> AIMovementProcessor::MyArea() {
  // Looked up on first use and kept; while there is no bot or no component, the next call tries
  // again.
  if (!m_MyAreaTriggerSender) {
    if (engine::Ref<PlayerController> bot = Bot()) m_MyAreaTriggerSender = bot->GetComponent<AreaTriggerSender>();
  }
  return m_MyAreaTriggerSender;
}

void AIMovementProcessor::Initialize(engine::Ref<AIInputController> context) {
  AIMovementProcessorBase::Initialize(std::move(context));
  // Handlers and timers hold only weak pointers, so they cannot keep a dropped processor alive.
  // This requires the processor to be owned by a shared_ptr before Initialize runs.
  std::weak_ptr<AIMovementProcessor> weak = weak_from_this();
  std::weak_ptr<const void> life = weak;
  // A second Initialize would otherwise overwrite the tokens, and the earlier handlers could no
  // longer be removed by them.
  Unsubscribe();
  m_KilledToken = MatchManager::OnPlayerKilled->Subscribe(life, [weak](DamageArgs record) {
    if (std::shared_ptr<AIMovementProcessor> self = weak.lock()) self->MatchManager_OnPlayerKilled(record);
  });
  m_RespawnedToken =
      MatchManager::OnPlayerRespawned->Subscribe(life, [weak](std::shared_ptr<PlayerTeamProfile> profile) {
        if (std::shared_ptr<AIMovementProcessor> self = weak.lock()) self->MatchManager_OnPlayerRespawned(profile);
      });
  m_StateToken = MatchManager::OnStateChanged->Subscribe(life, [weak](MatchState from, MatchState to) {
    if (std::shared_ptr<AIMovementProcessor> self = weak.lock()) self->MatchManager_OnStateChanged(from, to);
  });
  // Set before the early return below, so that the three match subscriptions are removed later
  // even if there was no bot.
  m_Subscribed = true;

  engine::Ref<PlayerController> bot = Bot();
  if (!bot) return;
  m_Sight = PlayerNearbyTargetsList::Of(*bot);
  m_Sight->AddListener(this);

  const engine::Vector3 at = bot->transform().position();
  m_Steering = engine::GameObject::Create(bot->gameObject().name() + " Steering");
  m_Steering->transform().SetPosition(at);
  // The first goal is the bot's own position, so the first ProcessMoveInput measures a distance of
  // zero, counts it as arrival and picks a real destination.
  m_TargetPoint = at;
  m_Agent = m_Steering->AddComponent<engine::NavMeshAgent>();
  // These values move the agent, not the bot: ProcessMoveInput takes only a direction from the
  // steering object, never a speed.
  m_Agent->speed = kAgentSpeed;
  m_Agent->angularSpeed = kAgentAngularSpeed;
  m_Agent->acceleration = kAgentAcceleration;
  m_Agent->SetDestination(m_TargetPoint);

  // Has to come after the agent is created, because the loop returns without scheduling itself
  // again when there is none.
  DashLogicLoop();

  m_AreaToken = AreaTriggerSender::OnAreaChangedGlobal->Subscribe(
      life, [weak](engine::Ref<AreaTriggerSender> sender, engine::Ref<GameplayArea>) {
        if (std::shared_ptr<AIMovementProcessor> self = weak.lock()) self->AreaTriggerSender_OnAreaChangedGlobal(sender);
      });

  m_AllAreasSortedLocally.clear();
  m_AreaWeights.clear();
  if (engine::Ref<AreasContainer> container = AreasContainer::Instance()) {
    for (const engine::Ref<GameplayArea>& area : container->Areas) {
      if (!area) continue;
      // Weights and areas are paired by index. The sort below reorders only the areas, which is
      // harmless while all weights are still equal.
      m_AreaWeights.push_back(kStartWeight);
      m_AllAreasSortedLocally.push_back(area);
    }
  }
  // Nearest first, measured from where the bot stands now; the list is not sorted again as the bot
  // moves.
  std::stable_sort(m_AllAreasSortedLocally.begin(), m_AllAreasSortedLocally.end(),
                   [&at](const engine::Ref<GameplayArea>& a, const engine::Ref<GameplayArea>& b) {
                     return engine::Vector3::Distance(a->transform().position(), at) <
                            engine::Vector3::Distance(b->transform().position(), at);
                   });
}

void AIMovementProcessor::Unsubscribe() {
  if (!m_Subscribed) return;
  MatchManager::OnPlayerKilled->Unsubscribe(m_KilledToken);
  MatchManager::OnPlayerRespawned->Unsubscribe(m_RespawnedToken);
  MatchManager::OnStateChanged->Unsubscribe(m_StateToken);
  AreaTriggerSender::OnAreaChangedGlobal->Unsubscribe(m_AreaToken);
  m_Subscribed = false;
}

void AIMovementProcessor::Uninitialize() {
  AIMovementProcessorBase::Uninitialize();
  Unsubscribe();
  if (m_Sight) m_Sight->RemoveListener(this);
  m_Sight = engine::Ref<PlayerNearbyTargetsList>();
  // Clearing m_Agent along with the object ends the dash loop at its next tick and cancels the
  // effect of a pending respawn timer.
  if (m_Steering) engine::Destroy(m_Steering);
  m_Steering = engine::Ref<engine::GameObject>();
  m_Agent = engine::Ref<engine::NavMeshAgent>();
}

void AIMovementProcessor::ResetAgent() {
  engine::Ref<PlayerController> bot = Bot();
  if (!HasAgent() || !bot) return;
  // The agent is switched off while its object is moved, so that it starts afresh from the new
  // place. It loses its path this way, which is why each caller goes on to
  // RefreshNavMeshDestination or SetDestination.
  m_Agent->SetEnabled(false);
  m_Steering->transform().SetPosition(bot->transform().position());
  m_Agent->SetEnabled(true);
}

void AIMovementProcessor::SetDestination(engine::Vector3 point) {
  if (!IsActive() || !HasAgent()) return;
  engine::NavMeshHit hit;
  // Snaps the point to the navigation mesh; with no mesh within kSampleDistance the raw point is
  // used. m_TargetPoint stores the result, so arrival is measured to the same point the agent was
  // given.
  if (engine::NavMesh::SamplePosition(point, hit, kSampleDistance, engine::NavMesh::AllAreas)) point = hit.position;
  m_TargetPoint = point;
  m_Agent->SetDestination(point);
}

engine::Vector3 AIMovementProcessor::WanderPoint(bool& found) {
  found = false;
  engine::Vector3 point;
  if (m_AllAreasSortedLocally.empty()) return point;
  const std::size_t picked = WeightedRandomIndex(m_AreaWeights);
  if (m_AllAreasSortedLocally[picked]) {
    point = m_AllAreasSortedLocally[picked]->GetRandomPoint();
    found = true;
  }
  // Of three areas at weight 10, the one picked drops to 5, and its chance of coming up next falls
  // from 10/30 to 5/25. Weights are not raised again until Initialize rebuilds them.
  m_AreaWeights[picked] *= 0.5;
  return point;
}

void AIMovementProcessor::RefreshNavMeshDestination() {
  if (!IsActive() || !HasAgent()) return;
  engine::Ref<PlayerController> bot = Bot();
  if (!bot) return;
  const engine::Vector3 at = bot->transform().position();
  engine::Vector3 point;
  if (m_Target) {
    engine::Ref<AreaTriggerSender> mine = MyArea();
    engine::Ref<GameplayArea> myArea = mine ? mine->CurrentArea() : engine::Ref<GameplayArea>();
    engine::Ref<GameplayArea> targetArea = m_Target->CurrentArea();
    if (myArea == targetArea) {
      const engine::Vector3 targetAt = m_Target->transform().position();
      // Neither in an area yet counts as the same area; near, there is then no area to pick a point of, so the
      // bot goes for the target itself as it does from farther away.
      if (engine::Vector3::Distance(at, targetAt) < kNearTargetDistance && targetArea) {
        SetDestination(targetArea->GetRandomPoint());
      } else {
        SetDestination(targetAt);
      }
      // ProcessMoveInput reads this distance as well, to decide when the bot stands still.
      m_Agent->stoppingDistance = 2.0f;
      return;
    }
    // Here the bot is in an area and its target is in none; the previous destination stays in
    // force.
    if (!targetArea) return;
    point = targetArea->GetRandomPoint();
  } else {
    bool found = false;
    // Drawn before the chance below is tried, so the area's weight is halved even if an enemy's
    // position then replaces the point.
    point = WanderPoint(found);
    // The chance is a fraction of one: 0.25 sends the bot toward an enemy on about a quarter of
    // these refreshes. Context needs no check, since Bot() returned a player only by way of it.
    if (engine::Random::value() <= Context->Profile.target_lock_chance) {
      std::vector<std::shared_ptr<PlayerTeamProfile>> enemies;
      engine::Ref<MatchManager> hub = MatchManager::Instance();
      std::shared_ptr<PlayerTeamProfile> me = bot->PlayerSharedData();
      if (hub && me) {
        for (const std::shared_ptr<PlayerTeamProfile>& p : *hub->Players) {
          if (p && p->TeamToken() != me->TeamToken() && p->HasPlayerReference && p->GetPlayer()) enemies.push_back(p);
        }
      }
      if (!enemies.empty()) {
        // Relies on the integer Range leaving out its upper bound: with 3 enemies the index is 0,
        // 1 or 2.
        const std::shared_ptr<PlayerTeamProfile>& enemy =
            enemies[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(enemies.size())))];
        engine::Ref<PlayerTeamController> character = enemy->GetPlayer();
        engine::Ref<AreaTriggerSender> sender = character->GetComponent<AreaTriggerSender>();
        engine::Ref<GameplayArea> area = sender ? sender->CurrentArea() : engine::Ref<GameplayArea>();
        // An enemy outside every area is approached directly.
        point = area ? area->GetRandomPoint() : character->transform().position();
        found = true;
      }
    }
    // A map without areas and no enemy to head for: nothing to go to.
    if (!found) return;
  }
  SetDestination(point);
  m_Agent->stoppingDistance = 1.0f;
}

void AIMovementProcessor::ProcessMoveInput(engine::Vector3& moveInput) {
  if (!IsActive() || !HasAgent() || !Context || !Context->IsOwnedLocally()) return;
  engine::Ref<PlayerController> bot = Bot();
  if (!bot) return;
  const engine::Vector3 at = bot->transform().position();
  if (engine::Vector3::Distance(at, m_TargetPoint) < kArrivedDistance) RefreshNavMeshDestination();
  // Must be tested before the object is pulled back onto the bot below, since it compares where
  // the object is with where the agent's own simulation has got to. A gap above kLostDistance
  // means the two have come apart.
  if (engine::Vector3::Distance(m_Steering->transform().position(), m_Agent->nextPosition()) > kLostDistance) {
    ResetAgent();
    RefreshNavMeshDestination();
  }
  m_Steering->transform().SetPosition(at);
  const engine::Vector3 direction = FlatNormalized(m_Steering->transform().forward());
  // Arrival within 3 units has already asked for a new goal above, so zero comes out only if the
  // goal stayed or the new one lies within the stopping distance of 1 or 2 set by the last
  // refresh.
  moveInput = engine::Vector3::Distance(at, m_TargetPoint) < m_Agent->stoppingDistance ? engine::Vector3::zero()
                                                                                        : direction;
}

void AIMovementProcessor::ProcessDashInput(bool& dash) {
  if (!IsActive() || !HasAgent()) return;
  // A request is handed out once. It waits in m_UseDash until it is read, and several requests
  // raised before that merge into one dash.
  dash = m_UseDash;
  m_UseDash = false;
}

void AIMovementProcessor::DashLogicLoop() {
  if (!IsActive() || !HasAgent()) return;
  const float r = engine::Random::value();
  engine::Ref<MatchManager> hub = MatchManager::Instance();
  // Without a match manager the state is Unknown, which does not count as fighting, so no dash is
  // requested.
  const MatchState state = hub ? hub->CurrentState() : MatchState::Unknown;
  const bool fighting =
      state == MatchState::RoundStarted || state == MatchState::RoundRunning || state == MatchState::RoundDraw;
  engine::Ref<PlayerController> bot = Bot();
  const bool far = bot && engine::Vector3::Distance(m_Agent->steeringTarget(), bot->transform().position()) >
                              kDashCornerDistance;
  if (r > Context->Profile.dash_usage / 100.0f && fighting && far) m_UseDash = true;
  std::weak_ptr<AIMovementProcessor> weak = weak_from_this();
  // Each pass schedules the next after 0.1 to 3 seconds. The early return at the top schedules
  // nothing, so the loop of a stopped processor ends by itself.
  SequenceBuilder::Sequence()
      ->WaitForSeconds(engine::Random::Range(0.1f, 3.0f))
      ->Append([weak] {
        if (std::shared_ptr<AIMovementProcessor> self = weak.lock()) self->DashLogicLoop();
      })
      ->Run();
}

void AIMovementProcessor::OnTargetChanged(engine::Ref<PlayerController> target) {
  if (!IsActive() || !HasAgent()) return;
  // The target is kept as its area sender, so a player without that component counts as no target
  // and the bot wanders.
  m_Target = target ? target->GetComponent<AreaTriggerSender>() : engine::Ref<AreaTriggerSender>();
  RefreshNavMeshDestination();
}

void AIMovementProcessor::OnTargetRemoved(engine::Ref<PlayerController> /*target*/) {
  // No new destination is set: the bot walks on to the old one and starts wandering when it gets
  // there.
  m_Target = engine::Ref<AreaTriggerSender>();
}

void AIMovementProcessor::MatchManager_OnPlayerKilled(const DamageArgs& record) {
  if (!IsActive() || !m_Target || !HasAgent()) return;
  const engine::Object* victim = record.VictimHealthComponent.TryGetObject();
  const engine::Component* health = dynamic_cast<const engine::Component*>(victim);
  // The record names a health component while m_Target is an area sender, so the two are matched
  // through the game object they sit on. As in OnTargetRemoved, the current destination is kept.
  if (health != nullptr && &health->gameObject() == &m_Target->gameObject()) m_Target = engine::Ref<AreaTriggerSender>();
}

void AIMovementProcessor::MatchManager_OnPlayerRespawned(const std::shared_ptr<PlayerTeamProfile>& profile) {
  engine::Ref<PlayerController> bot = Bot();
  // The event reports every player's respawn; only the bot's own matters here.
  if (!profile || !bot || bot->PlayerSharedData() != profile) return;
  std::weak_ptr<AIMovementProcessor> weak = weak_from_this();
  SequenceBuilder::Sequence()
      ->WaitForSeconds(1.0f)
      ->Append([weak] {
        std::shared_ptr<AIMovementProcessor> self = weak.lock();
        // The processor may have been dropped or stopped during the second of waiting, so both are
        // checked again before the agent is touched.
        if (!self || !self->HasAgent()) return;
        self->ResetAgent();
        self->RefreshNavMeshDestination();
      })
      ->Run();
}

void AIMovementProcessor::MatchManager_OnStateChanged(MatchState, MatchState to) {
  if (!IsActive() || !HasAgent()) return;
  if (to == MatchState::PreRoundStart || to == MatchState::RoundStarted || to == MatchState::RoundDraw) {
    ResetAgent();
    // The goal itself is unchanged; it is sent again because the reset agent has no path.
    SetDestination(m_TargetPoint);
  }
}

void AIMovementProcessor::AreaTriggerSender_OnAreaChangedGlobal(const engine::Ref<AreaTriggerSender>& sender) {
  if (!IsActive() || !HasAgent()) return;
  // The event is raised for all senders. Only the target's moves lead to a new destination; the
  // bot's own change of area does not.
  if (m_Target && sender == m_Target) RefreshNavMeshDestination();
}
