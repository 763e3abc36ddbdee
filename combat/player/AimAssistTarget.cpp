/*
 * Keeps two lists in step: the enabled targets, and a packed entry for each with its position and
 * movement. OnEnable adds to both and starts watching the transform, and FixedUpdate measures the
 * movement since LastPos and copies it into the entry. A transform change only marks the position
 * stale, so the next PositionOf reads it again. OnDisable removes the same index from both lists
 * and ends the watch.
 */
#include "combat/player/AimAssistTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/RefList.h"
#include "engine/core/Transform.h"

bool AimAssistTarget::Active() const { return enabled() && gameObject().activeInHierarchy(); }

AimAssistTarget::Seen* AimAssistTarget::PoseWatch::Entry() {
  // Both are null before OnEnable and after OnDisable, when there is no entry to update.
  if (targets == nullptr || seen == nullptr) return nullptr;
  // The live handle tells this target apart from a destroyed one that had the same address.
  auto matches = [this](std::size_t at) {
    return at < seen->size() && at < targets->size() && (*seen)[at].target == owner && (*targets)[at].TryGet() == owner;
  };
  // The hint is tried first because removals shift indices. If the first of three targets is
  // disabled, the last one's hint of 2 is past the end; the search finds it at 1 and stores that.
  if (matches(hint)) return &(*seen)[hint];
  for (std::size_t at = 0; at < seen->size(); ++at) {
    if (matches(at)) {
      hint = at;
      return &(*seen)[at];
    }
  }
  return nullptr;
}

void AimAssistTarget::PoseWatch::TransformChanged() {
  if (Seen* entry = Entry()) entry->positionRead = false;
}

void AimAssistTarget::OnEnable() {
  std::vector<engine::Ref<AimAssistTarget>>& targets = *AimAssistTargets;
  std::vector<Seen>& seen = *SeenTargets;
  const std::size_t before = targets.size();
  engine::AddOnce(targets, *this);
  // Only a real addition gets an entry; pushing one for a target already listed would put the
  // indices out of step.
  if (targets.size() > before) seen.push_back(Seen{this, engine::Vector3::zero(), engine::Vector3::zero(), false});
  m_PoseWatch.owner = this;
  m_PoseWatch.targets = &targets;
  m_PoseWatch.seen = &seen;
  m_PoseWatch.hint = targets.size() - 1;
  m_PoseWatch.Watch(&transform());
  // Measured from where it is now: a delta from the world origin would lead a new target by its whole position.
  *LastPos = transform().position();
  *MoveDelta = engine::Vector3::zero();
  if (Seen* entry = m_PoseWatch.Entry()) {
    entry->moveDelta = *MoveDelta;
    entry->positionRead = false;
  }
}

void AimAssistTarget::OnDisable() {
  std::vector<engine::Ref<AimAssistTarget>>& targets = *AimAssistTargets;
  std::vector<Seen>& seen = *SeenTargets;
  const engine::Ref<AimAssistTarget> self(*this);
  // Both lists lose the same places.
  for (std::size_t at = targets.size(); at-- > 0;) {
    // Walking from the back means an erase moves only places already checked.
    if (targets[at] == self) {
      targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(at));
      if (at < seen.size()) seen.erase(seen.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  m_PoseWatch.Watch(nullptr);
  m_PoseWatch.targets = nullptr;
  m_PoseWatch.seen = nullptr;
}

void AimAssistTarget::FixedUpdate() {
  const engine::Vector3 position = transform().position();
  *MoveDelta = position - *LastPos;
  *LastPos = position;
  if (Seen* entry = m_PoseWatch.Entry()) entry->moveDelta = *MoveDelta;
}
