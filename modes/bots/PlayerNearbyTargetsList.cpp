/*
 * Finds the enemies a bot can see and keeps one of them locked as its target. On scan frames rays
 * are cast towards the living enemies and the hits are sorted by distance; on every frame the lock
 * is then checked against that list, and listeners are told when it is taken, moved or dropped.
 * The time of the last lock governs both moving it to a nearer enemy and dropping it when nobody
 * is in sight. The layers the rays can hit are narrowed once, a second after the start.
 */
#include "modes/bots/PlayerNearbyTargetsList.h"

#include <algorithm>
#include <memory>

#include "app/shared/GameSharedData.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/player/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace {

// A character without a profile counts as not dead.
bool SightTargetIsDead(PlayerController& player) {
  std::shared_ptr<PlayerTeamProfile> profile = player.PlayerSharedData();
  return profile && profile->HealthState == HealthState::Dead;
}

TeamToken SightTeamOf(PlayerController& player) {
  std::shared_ptr<PlayerTeamProfile> profile = player.PlayerSharedData();
  return profile ? profile->TeamToken() : TeamToken();
}

}  // namespace

PlayerNearbyTargetsList::PlayerNearbyTargetsList()
    : m_TargetDetectionLayers(engine::LayerMask(engine::LayerMask::GetMask("Player", "Wall"))) {}

// A copy takes over neither the targets and lock nor the listeners, and its layers start afresh.
PlayerNearbyTargetsList::PlayerNearbyTargetsList(const PlayerNearbyTargetsList& other)
    : engine::Behaviour(other),
      m_TargetDetectionLayers(engine::LayerMask(engine::LayerMask::GetMask("Player", "Wall"))) {}

// Because the list is made on demand, the static RemoveListener can also add the component.
engine::Ref<PlayerNearbyTargetsList> PlayerNearbyTargetsList::Of(const engine::Component& component) {
  engine::Ref<PlayerNearbyTargetsList> list = component.GetComponent<PlayerNearbyTargetsList>();
  if (!list) list = component.gameObject().AddComponent<PlayerNearbyTargetsList>();
  return list;
}

void PlayerNearbyTargetsList::AddListener(const engine::Component& component, IPlayersNearbyListener* listener) {
  Of(component)->AddListener(listener);
}

void PlayerNearbyTargetsList::RemoveListener(const engine::Component& component, IPlayersNearbyListener* listener) {
  Of(component)->RemoveListener(listener);
}

void PlayerNearbyTargetsList::AddListener(IPlayersNearbyListener* listener) {
  // The pointer is not owned, so a listener must be removed before it is destroyed. One added
  // twice is called twice and needs two removals.
  if (listener != nullptr) m_ChangeListeners->push_back(listener);
}

void PlayerNearbyTargetsList::RemoveListener(IPlayersNearbyListener* listener) {
  std::vector<IPlayersNearbyListener*>& list = *m_ChangeListeners;
  auto it = std::find(list.begin(), list.end(), listener);
  if (it != list.end()) list.erase(it);
}

engine::Ref<PlayerController> PlayerNearbyTargetsList::Player() {
  // The lookup is repeated until a controller is found, then its result is kept.
  if (!*m_Player) m_Player = GetComponent<PlayerController>();
  return *m_Player;
}

void PlayerNearbyTargetsList::Start() { Invoke(&PlayerNearbyTargetsList::ChooseDetectionLayers, 1.0f); }

// Characters of the local side sit on "Player", the others on "Enemy"; the bot looks for the side it is not.
void PlayerNearbyTargetsList::ChooseDetectionLayers() {
  engine::Ref<MatchManager> hub = MatchManager::Instance();
  engine::Ref<PlayerController> me = Player();
  // Without a match or a controller, the constructor's layers stay in use.
  if (!hub || !me) return;
  const bool localSide = SightTeamOf(*me) == hub->MyTeamToken;
  m_TargetDetectionLayers = engine::LayerMask(engine::LayerMask::GetMask("Wall", localSide ? "Enemy" : "Player"));
}

void PlayerNearbyTargetsList::Update() {
  // Scanning comes first so that the lock works on the fresh list. The frame count is global, so
  // all bots scan on the same frames.
  if (engine::Time::frameCount() % kScanEveryFrames == 0) Scan();
  UpdateLock();
}

void PlayerNearbyTargetsList::Scan() {
  std::vector<engine::Ref<PlayerController>>& targets = *Targets;
  // Cleared before the early return, so without a match or a controller no old targets remain.
  targets.clear();
  engine::Ref<PlayerController> me = Player();
  engine::Ref<MatchManager> hub = MatchManager::Instance();
  if (!me || !hub) return;
  const TeamToken myTeam = SightTeamOf(*me);
  const engine::Vector3 from = me->transform().position();
  for (const std::shared_ptr<PlayerTeamProfile>& profile : *hub->Players) {
    if (!profile || profile->TeamToken() == myTeam || profile->HealthState != HealthState::Alive ||
        !profile->HasPlayerReference) {
      continue;
    }
    engine::Ref<PlayerTeamController> candidate = profile->GetPlayer();
    if (!candidate) continue;
    engine::RaycastHit hit;
    // Start and direction are both taken from the characters' positions, with only the start
    // raised by 1, so the ray runs parallel to the line between them. Walls are in the mask to
    // stop it: with a wall at 5 and the enemy at 8, the wall is hit and nobody is added.
    if (!engine::Physics::Raycast(from + engine::Vector3(0.0f, 1.0f, 0.0f), candidate->transform().position() - from,
                                  hit, kSightRange, *m_TargetDetectionLayers,
                                  engine::QueryTriggerInteraction::Ignore)) {
      continue;
    }
    // The one the ray meets counts, which may be another enemy in front of the candidate.
    engine::Ref<PlayerController> seen = hit.collider ? hit.collider->GetComponentInParent<PlayerController>() : nullptr;
    // The team is tested again because the ray may meet a teammate first. If two candidates stand
    // behind each other, both rays can meet the front one, which is then listed twice.
    if (seen && SightTeamOf(*seen) != myTeam && !SightTargetIsDead(*seen)) targets.push_back(seen);
  }
  std::stable_sort(targets.begin(), targets.end(),
                   [&from](const engine::Ref<PlayerController>& a, const engine::Ref<PlayerController>& b) {
                     return engine::Vector3::Distance(from, a->transform().position()) <
                            engine::Vector3::Distance(from, b->transform().position());
                   });
}

void PlayerNearbyTargetsList::UpdateLock() {
  engine::Ref<PlayerController> me = Player();
  if (!me) return;
  const engine::Vector3 at = me->transform().position();
  const float now = GameSharedData::GetTime();
  std::vector<engine::Ref<PlayerController>>& targets = *Targets;
  // The list is four frames old between scans: one who died or went since is no target, or a dead enemy would be
  // locked and dropped again every frame until the next scan.
  std::erase_if(targets, [](const engine::Ref<PlayerController>& t) { return !t || SightTargetIsDead(*t); });
  if (!targets.empty()) {
    engine::Ref<PlayerController> nearest = targets.front();
    // Without a target the nearest is locked at once. Otherwise it must be strictly nearer and the
    // interval over: after a lock at 10.0 on an enemy 8 away, one 5 away has to wait until after
    // 11.0. The locked target is never nearer than itself, so it does not restart the timer.
    const bool due = !*Target || (engine::Vector3::Distance(at, (*Target)->transform().position()) >
                                      engine::Vector3::Distance(at, nearest->transform().position()) &&
                                  now - *m_LastTargetLockTime > kLockInterval);
    if (due) {
      Target = nearest;
      m_LastTargetLockTime = now;
      // Iterating over a copy lets a listener add or remove entries during the calls; this takes
      // effect from the next notification. A move from one target to another calls only
      // OnTargetChanged.
      const std::vector<IPlayersNearbyListener*> listeners = *m_ChangeListeners;
      for (IPlayersNearbyListener* l : listeners) l->OnTargetChanged(nearest);
    }
  }
  if (Target->IsNull()) return;
  engine::Ref<PlayerController> target = *Target;
  // A Ref that is not null can still test false and counts as gone, so listeners must check what
  // OnTargetRemoved hands them.
  const bool gone = !target || SightTargetIsDead(*target);
  // The interval counts from the lock, not from the last sight: a target locked at 10.0 and seen
  // until 14.0 is dropped as soon as a scan finds nobody. If the target dies while a farther enemy
  // is in sight, the lock is dropped now and the other one taken on the next frame.
  if (gone || (targets.empty() && now - *m_LastTargetLockTime > kLockInterval)) {
    Target = engine::Ref<PlayerController>();
    const std::vector<IPlayersNearbyListener*> listeners = *m_ChangeListeners;
    for (IPlayersNearbyListener* l : listeners) l->OnTargetRemoved(target);
  }
}
