/*
 * Computes the follow camera's pose and field of view for normal play, dashes and knockbacks. The
 * dash and knockback states first run the normal follow's Update through the controller's
 * States(), then blend or add their own motion, so the normal follow's smoothed offsets keep
 * advancing meanwhile. The normal follow and the dash also report their uneased target through
 * RealPosition. Easing steps use a share of the remaining gap, clamped to 0..1 so a long step
 * lands on the target instead of passing it.
 */
#include "combat/camera/CameraStates.h"

#include <memory>

#include "app/shared/GameSharedData.h"
#include "combat/camera/CameraStatesFactory.h"
#include "combat/camera/QVTCameraController.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/match/PlayerTeamProfile.h"
#include "engine/core/Destroy.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/tween/Tween.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Behind the point by the settings' turn and distance, and raised by their height.
Vector3 FollowTarget(const CameraSharedSettings& s, const Vector3& point) {
  // With Rotation 0, Distance 6 and Height 11, a point at the origin gives (0, 11, -6).
  const Vector3 back = Quaternion::Euler(0.0f, s.Rotation, 0.0f) * Vector3(0.0f, 0.0f, -1.0f);
  return point + back * s.Distance + Vector3(0.0f, s.Height, 0.0f);
}

// The point pulled toward the enemies near it: the weighted mean of the point (weight 1) and each enemy within
// the outer range, weighted 1 - (distance - inner) / outer, clamped to 0..1.
Vector3 DynamicZoomFocus(const CameraSharedSettings& s, const Vector3& point) {
  MatchManager* hub = MatchManager::Instance().TryGet();
  if (hub == nullptr) return point;
  Vector3 sum = point;
  float weights = 1.0f;
  for (const std::shared_ptr<PlayerTeamProfile>& profile : *hub->Players) {
    if (!profile || profile->TeamToken() == hub->MyTeamToken || !profile->HasPlayerReference) continue;
    PlayerTeamController* enemy = profile->GetPlayer().TryGet();
    if (enemy == nullptr) continue;
    const Vector3 at = enemy->transform().position();
    const float distance = (at - point).magnitude();
    // Rejecting an outer range of zero or less also protects the division below.
    if (distance > s.dynamicZoomOuterRange || s.dynamicZoomOuterRange <= 0.0f) continue;
    // With inner 4 and outer 10, an enemy 9 units away weighs 1 - 5 / 10 = 0.5, and alone it pulls
    // the focus 4.5 / 1.5 = 3 units toward it.
    const float w = Mathf::Clamp01(1.0f - (distance - s.dynamicZoomInnerRange) / s.dynamicZoomOuterRange);
    sum = sum + at * w;
    weights += w;
  }
  return sum / weights;
}

float DashProgress(const CameraSharedSettings& s, float startTime) {
  // Runs from 0 at the start of the dash to 1 after DashStateDuration and is not clamped, so the
  // curves can be asked for times past 1.
  return (GameSharedData::GetTime() - startTime) / s.DashStateDuration;
}

}  // namespace

Vector3 SmoothDampStep(const Vector3& current, const Vector3& target, float smoothTime, float deltaTime) {
  // The floor keeps a smooth time of zero from dividing by zero.
  const float omega = 2.0f / Mathf::Max(0.0001f, smoothTime);
  const float x = omega * deltaTime;
  // The denominator approximates e^x. With smoothTime 0.2 and a step of 0.02, x is 0.2 and about
  // 98.3 percent of the distance is kept.
  const float kept = (1.0f + x) / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  return target + (current - target) * kept;
}

// --- Normal follow

void CameraState_NormalFollow::Update(Vector3& position, Quaternion& rotation, float deltaTime) {
  engine::Transform* follow = _ctx->FollowTransform().TryGet();
  CameraSharedSettings* s = _ctx->SharedSettings.TryGet();
  if (follow == nullptr || s == nullptr) return;
  Vector3 p = follow->position();
  PlayerController* player = _ctx->FollowPlayerComponent->TryGet();
  if (s->UseDynamicZoomFeature) p = DynamicZoomFocus(*s, p);

  if (s->UseAimPanningFeature && player != nullptr) {
    const Vector3 goal = player->transform().forward() * s->AimDistanceHelper;
    // The eased offset is stored between steps, so a sudden turn of the character moves the focus
    // gradually.
    _aimPanningOffset = SmoothDampStep(_aimPanningOffset, goal, s->AimHelperInertia, deltaTime);
    p = p + _aimPanningOffset;
  }

  Vector3 real = FollowTarget(*s, p);
  if (player != nullptr && player->Motor) {
    // The lead is the distance covered in one step times predictionTime: 5 units per second, a
    // 0.02 step and a factor of 10 lead by 1 unit.
    const Vector3 goal = player->Motor->Velocity() * deltaTime * s->predictionTime;
    const float k = Mathf::Clamp01(s->predictionSmoothing * deltaTime);
    predictionVectorSmoothed = predictionVectorSmoothed + (goal - predictionVectorSmoothed) * k;
    real = real + predictionVectorSmoothed;
  }
  _ctx->RealPosition(real);

  // A smoothing of 5 with a 0.02 step closes a tenth of the gap.
  position = position + (real - position) * Mathf::Clamp01(s->PositionSmoothing * deltaTime);
  // The angles come straight from the settings without easing, so the camera doesn't turn to look
  // at the point.
  rotation = Quaternion::Euler(s->RotationOffset);
}

void CameraState_NormalFollow::UpdateFOV(float& FOV, float deltaTime) {
  const CameraSharedSettings* s = _ctx->SharedSettings.TryGet();
  if (s == nullptr) return;
  FOV = FOV + (s->NormalFOV - FOV) * Mathf::Clamp01(5.0f * deltaTime);
}

// --- Dashing

void CameraState_Dashing::EnterState() { _startTime = GameSharedData::GetTime(); }

void CameraState_Dashing::Update(Vector3& position, Quaternion& rotation, float deltaTime) {
  // The normal follow works on copies, because the dash easing below still needs the incoming
  // position. Its rotation is dropped, which leaves the camera's rotation unchanged during a dash.
  Vector3 n = position;
  Quaternion nRotation = rotation;
  _ctx->States().NormalFollow()->Update(n, nRotation, deltaTime);

  // The followed character can be destroyed mid-dash: then the camera keeps to the normal follow.
  engine::Transform* follow = _ctx->FollowTransform().TryGet();
  const CameraSharedSettings* s = _ctx->SharedSettings.TryGet();
  if (follow == nullptr || s == nullptr) {
    position = n;
    return;
  }
  const Vector3 d = FollowTarget(*s, follow->position());
  // Set after the normal follow has reported its own target, so the dash target is the later one.
  _ctx->RealPosition(d);
  const Vector3 smoothed = position + (d - position) * Mathf::Clamp01(s->DashSmoothing * deltaTime);
  const float w = Mathf::Clamp01(s->DashFOVInterpolation.Evaluate(DashProgress(*s, _startTime)));
  // A weight of 0 gives the normal follow and 1 the dash position; 0.25 goes a quarter of the way
  // from the first to the second.
  position = n + (smoothed - n) * w;
}

void CameraState_Dashing::UpdateFOV(float& FOV, float /*deltaTime*/) {
  const CameraSharedSettings* s = _ctx->SharedSettings.TryGet();
  if (s == nullptr) return;
  // Taken directly from the curve, so the previous field of view has no influence.
  FOV = s->DashFOVCurve.Evaluate(DashProgress(*s, _startTime));
}

// --- Knockback

CameraState_Knockback::CameraState_Knockback(engine::Ref<QVTCameraController> ctx) : CameraStateBase(std::move(ctx)) {
  EnsureShakeObject();
}

CameraState_Knockback::~CameraState_Knockback() = default;

void CameraState_Knockback::EnsureShakeObject() {
  if (_tempShakeTransform) return;
  _tempShakeTransform = engine::GameObject::Create("Camera Knockback Shake");
  _tempShakeTransform->SetHideFlags(engine::HideFlags::HideInHierarchy);
  // Starting from a zero pose, the object's position and angles can be read directly as the shake
  // offset.
  _tempShakeTransform->transform().SetPositionAndRotation(Vector3::zero(), Quaternion::identity());
  // Clearing both samples keeps values from an earlier shake object out of the next difference.
  _lastShake = _currentShake = Vector3::zero();
  _lastRotate = _currentRotate = Vector3::zero();
}

void CameraState_Knockback::Dispose() {
  if (_tempShakeTransform) engine::Destroy(_tempShakeTransform);
  _tempShakeTransform = nullptr;
}

void CameraState_Knockback::EnterState() {
  // A scene unload may have taken the shake object.
  EnsureShakeObject();
  const CameraSharedSettings* s = _ctx->SharedSettings.TryGet();
  if (s == nullptr) return;
  // Finishes a shake that is still playing, so a second knockback doesn't run on top of the first.
  engine::Tween::CompleteTarget(_tempShakeTransform->transform(), false);
  engine::Ref<engine::Transform> target(_tempShakeTransform->transform());
  engine::Tween::ShakePosition(target, s->KnockbackPositionDuration, s->KnockbackPositionStrength,
                               s->KnockbackPositionFrequency, 90.0f, false, true);
  engine::Tween::ShakeRotation(target, s->KnockbackRotationDuration, s->KnockbackRotationAngle,
                               s->KnockbackRotationFrequency, 90.0f, true);
}

void CameraState_Knockback::Update(Vector3& position, Quaternion& rotation, float deltaTime) {
  _ctx->States().NormalFollow()->Update(position, rotation, deltaTime);
  _lastShake = _currentShake;
  _lastRotate = _currentRotate;
  if (engine::GameObject* shake = _tempShakeTransform.TryGet()) {
    _currentShake = shake->transform().position();
    _currentRotate = shake->transform().eulerAngles();
  }
  // Only the change since the last step is added, as the incoming position already carries earlier
  // shake: samples 0, 0.3 and 0.1 add 0.3 and then -0.2. If the shake object is gone, both samples
  // are equal and nothing is added.
  position = position + (_currentShake - _lastShake);
  rotation = rotation * Quaternion::Euler(_currentRotate - _lastRotate);
}

void CameraState_Knockback::UpdateFOV(float& FOV, float deltaTime) {
  const CameraSharedSettings* s = _ctx->SharedSettings.TryGet();
  if (s == nullptr) return;
  // Slower than the normal follow: a 0.02 step closes 2 percent of the gap here and 10 percent
  // there.
  FOV = FOV + (s->KnockbackFOV - FOV) * Mathf::Clamp01(deltaTime);
}
