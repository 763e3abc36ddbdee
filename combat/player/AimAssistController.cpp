#include "combat/player/AimAssistController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/settings/AimAssistContainer.h"
#include "app/settings/ProjectileSharedSettings.h"
#include "app/settings/WeaponSharedSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Mathf.h"

using engine::Vector3;

namespace {

constexpr float kMinCurveValue = 0.0001f;
constexpr float kMinCombinedLength = 0.01f;

// Degrees; 0 when either vector is (nearly) zero.
float AngleBetween(const Vector3& a, const Vector3& b) {
  const float lengths = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
  if (lengths < 1e-15f) return 0.0f;
  return std::acos(std::clamp(Vector3::Dot(a, b) / lengths, -1.0f, 1.0f)) * 57.29578f;
}

// A cosine below which the angle lies past the curve's last key, where the curve holds a value that assists
// nothing; -2 when there is no such key. The margin is far wider than any rounding of the angle, so a direction
// skipped by it is one the curve would have given nothing.
float NoAssistBelowCosine(const engine::AnimationCurve& curve) {
  const std::vector<engine::Keyframe>& keys = curve.keys();
  if (keys.size() < 2 || curve.postWrapMode == engine::WrapMode::Loop ||
      curve.postWrapMode == engine::WrapMode::PingPong) {
    return -2.0f;
  }
  const engine::Keyframe& last = keys.back();
  if (!(last.value <= kMinCurveValue) || !(last.time >= 0.0f) || !(last.time < 180.0f) ||
      !(keys.front().time <= last.time)) {
    return -2.0f;
  }
  return std::cos(last.time / 57.29578f) - 1e-3f;
}

// Whether the angle between a and b is surely past the one of `cosine`.
bool SurelyWider(const Vector3& a, const Vector3& b, float cosine) {
  const float lengths = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
  return lengths >= 1e-15f && Vector3::Dot(a, b) / lengths < cosine;
}

}  // namespace

float AimAssistController::AimAssistDataObject::Distance() const {
  return (Target->transform().position() + ProjectedMoveDelta * PredictionFactor - Player->transform().position())
      .magnitude();
}

void AimAssistController::Awake() {
  // Others can aim at this character from its first frame on.
  MyTarget();
}

engine::Ref<AimAssistTarget> AimAssistController::MyTarget() {
  engine::Ref<AimAssistTarget>& target = *m_MyTarget;
  if (!target) {
    target = GetComponent<AimAssistTarget>();
    if (!target) target = gameObject().AddComponent<AimAssistTarget>();
  }
  return target;
}

engine::Ref<IPlayerWeaponRelay> AimAssistController::WeaponsController() {
  engine::Ref<IPlayerWeaponRelay>& relay = *m_WeaponsController;
  if (relay.IsNull()) relay = GetComponent<IPlayerWeaponRelay>();
  return relay;
}

std::shared_ptr<AimAssistController::AimAssistDataObject> AimAssistController::GetRecord(
    const engine::Ref<AimAssistTarget>& target) const {
  for (const auto& [key, record] : *m_AimAssistObjects) {
    if (key == target) return record;
  }
  return nullptr;
}

bool AimAssistController::IsAngleInRange(float angle, float range, float aimAngle) {
  float low = angle - range;
  if (low < 0.0f) low += 360.0f;
  float high = angle + range;
  if (high > 360.0f) high -= 360.0f;
  return low < aimAngle && aimAngle < high;
}

float AimAssistController::ProjectileSpeed() {
  IPlayerWeaponRelay* relay = WeaponsController().TryGet();
  if (relay == nullptr) return DefaultProjectileSpeed;
  WeaponSharedSettings* settings = relay->ActiveWeaponSettings();
  if (settings == nullptr) return DefaultProjectileSpeed;
  if (settings->Projectiles.empty()) return DefaultProjectileSpeed;
  return settings->Projectiles.front()->GetSharedSettings().Speed();
}

const AimAssistContainer& AimAssistController::Tuning() {
  engine::Ref<AimAssistContainer>& tuning = *m_Tuning;
  if (tuning.IsNull()) tuning = AimAssistContainer::Instance();
  // Missing or destroyed, it throws as a fresh lookup would.
  return *tuning;
}

void AimAssistController::Update() { RefreshTargets(); }

void AimAssistController::RefreshTargets() {
  RecordList& records = *m_AimAssistObjects;
  // Keys are weak: a destroyed target's record can never be used again.
  std::erase_if(records, [](const RecordList::value_type& entry) { return !entry.first; });

  MyTarget();
  // Nothing in the walk sets it: compared in place rather than copied.
  const engine::Ref<AimAssistTarget>& mine = *m_MyTarget;
  const Vector3 ownPosition = transform().position();
  const float step = engine::Time::fixedDeltaTime();
  // Nothing in the walk enables or disables a target, so the live list stands still under it. The weapon's speed and
  // the tuning asset are the same for every target: read at the first one.
  const std::vector<engine::Ref<AimAssistTarget>>& targets = *AimAssistTarget::AimAssistTargets;
  std::vector<AimAssistTarget::Seen>& seen = *AimAssistTarget::SeenTargets;
  bool speedKnown = false;
  float speed = 0.0f;
  const AimAssistContainer* tuning = nullptr;
  // Records follow the targets' order, so the next record is nearly always the one after the last found.
  std::size_t next = 0;
  for (std::size_t index = 0; index < targets.size(); ++index) {
    const engine::Ref<AimAssistTarget>& target = targets[index];
    AimAssistTarget* t = target.TryGet();
    if (t == nullptr || target == mine) continue;
    // Borrowed from the list, which holds it for the whole walk.
    AimAssistDataObject* record = nullptr;
    // The usual case, before the search that wraps around.
    if (next < records.size() && records[next].first == target) {
      record = records[next].second.get();
      ++next;
    }
    for (std::size_t n = 0; record == nullptr && n < records.size(); ++n) {
      const std::size_t at = (next + n) % records.size();
      if (records[at].first == target) {
        record = records[at].second.get();
        next = at + 1;
        break;
      }
    }
    if (record == nullptr) {
      auto made = std::make_shared<AimAssistDataObject>();
      made->Target = target;
      // Records are this character's own and never handed to another.
      made->Player = engine::Ref<AimAssistController>(this);
      record = made.get();
      records.emplace_back(target, std::move(made));
      next = records.size();
    }
    if (!speedKnown) {
      speed = ProjectileSpeed();
      speedKnown = true;
    }
    // The target's entry beside it in the packed list; read from the target itself should the two ever part.
    AimAssistTarget::Seen* entry = index < seen.size() && seen[index].target == t ? &seen[index] : nullptr;
    // The record's distance, with this character's own position read once for every target.
    const Vector3 targetPosition = entry != nullptr ? AimAssistTarget::PositionOf(*entry) : t->transform().position();
    const Vector3 moveDelta = entry != nullptr ? entry->moveDelta : *t->MoveDelta;
    const float distance =
        (targetPosition + record->ProjectedMoveDelta * record->PredictionFactor - ownPosition).magnitude();
    // A weapon without a flight speed leads nothing.
    const float flightTime = speed > 0.0f ? distance / speed : 0.0f;
    record->ProjectedMoveDelta = (moveDelta / step) * record->PredictionFactor * flightTime;
    Vector3 direction = targetPosition + record->ProjectedMoveDelta - ownPosition;
    direction.y = 0.0f;
    record->Direction = direction.normalized();
    if (tuning == nullptr) tuning = &Tuning();
    record->PredictionFactor = tuning->MovementPredictionFactor;
  }
}

Vector3 AimAssistController::GetAimAssistInput(const Vector3& aimAngle) {
  const float now = engine::Time::time();
  if (now - *m_LastAssistRequestTime > GestureGap) *m_AssistStartTime = now;
  *m_LastAssistRequestTime = now;

  const Vector3 a = aimAngle;
  const AimAssistContainer& tuning = Tuning();
  // The decay depends on the gesture's age only; every record's player is this character.
  const float d = tuning.AssistTimeDecayCurve.Evaluate(now - *m_AssistStartTime);
  const Vector3 ownPosition = transform().position();
  // Most targets lie outside the assisted cone: those skip the angle and the curve.
  const float noAssistBelow = NoAssistBelowCosine(tuning.AssistCurve);
  // Each assisted direction adds its weight to the sum as it is found, in record order.
  Vector3 sum = Vector3::zero();
  int assisted = 0;
  for (const auto& [key, record] : *m_AimAssistObjects) {
    // The direction first: it sits in the record itself, while the target's state is further away.
    if (SurelyWider(a, record->Direction, noAssistBelow)) continue;
    AimAssistTarget* target = record->Target.TryGet();
    if (!key || target == nullptr || !target->Active()) continue;
    const float angle = AngleBetween(a, record->Direction);
    const float s = tuning.AssistCurve.Evaluate(angle);
    if (s <= kMinCurveValue) continue;
    const Vector3 predicted = target->transform().position() + record->ProjectedMoveDelta * record->PredictionFactor;
    const float r = tuning.AssistDistanceCurve.Evaluate((predicted - ownPosition).magnitude());
    const float factor = engine::Mathf::Clamp01(tuning.AimAssistFactor * (d * (s * r)));
    const Vector3 vector = Vector3::Slerp(a, record->Direction, factor);
    const float agreement = engine::Mathf::Clamp01(Vector3::Dot(a, vector));
    sum += vector * (360.0f - angle) * (agreement * agreement * agreement);
    ++assisted;
  }
  if (assisted == 0 || !(sum.magnitude() > kMinCombinedLength)) return a;
  return (sum / static_cast<float>(assisted)).normalized();
}
