/*
 * Computes a character's rotation and velocity for each movement state and decides when a state
 * hands over to another. The states share the controller's input vectors, dash request and one-off
 * velocity, and write their results into the references passed in. Idle borrows the moving state's
 * rotation, while dash and knockback run the state they will hand over to and mix its result with
 * their own. The two timed states measure progress from the clock value stored by EnterState, so
 * they must be entered before they are updated.
 */
#include "combat/player/PlayerStates.h"

#include <algorithm>
#include <cmath>

#include "app/shared/GameSharedData.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerStatesFactory.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Squared distance under which two look inputs count as the same.
constexpr float kSameLookSqrDistance = 9.99999944e-11f;

// There is no tolerance, so even a faint stick input counts as movement.
bool IsZero(const Vector3& v) { return v.sqrMagnitude() <= 0.0f; }

// Fraction of a timed state that has passed; a zero-length state counts as over.
float Progress(float startTime, float duration) {
  // Also avoids dividing by zero. The result is not capped: with start 10 and duration 0.2, time
  // 10.05 gives 0.25 and time 10.25 gives 1.25.
  if (!(duration > 0.0f)) return 1.0f;
  return (GameSharedData::GetTime() - startTime) / duration;
}

// What a dash or knockback blends into and hands over to.
PlayerStatePtr NextState(PlayerController& ctx) {
  // Evaluated afresh on each call, so pressing or releasing the stick during a dash or knockback
  // changes the state being blended in.
  if (!IsZero(ctx.MoveInputVector())) return ctx.States().Moving();
  return ctx.States().Idle();
}

// Gravity goes in first, so drag damps it as well. Dividing by 1 + drag * dt shrinks the velocity
// without reversing it, however long the step: drag 0.5 over 0.02 s multiplies by about 0.99.
void ApplyGravityAndDrag(const PlayerSharedSettings& settings, Vector3& velocity, float deltaTime) {
  velocity += settings.Gravity * deltaTime;
  velocity *= 1.0f / (1.0f + settings.Drag * deltaTime);
}

// Shared by idle and moving: a pending dash request goes along the move input, or forward without one.
void CheckDash(PlayerController& ctx) {
  if (!ctx.DashDown()) return;
  // Cleared before the attempt, so a request refused by the cooldown is lost instead of firing
  // later.
  ctx.DashDown(false);
  const Vector3 move = ctx.MoveInputVector();
  ctx.Dash(IsZero(move) ? ctx.transform().forward() : move);
}

}  // namespace

// --- InActive ---

void PlayerState_InActive::UpdateRotation(Quaternion& /*currentRotation*/, float /*deltaTime*/) {}
void PlayerState_InActive::UpdateVelocity(Vector3& currentVelocity, float /*deltaTime*/) {
  currentVelocity = Vector3::zero();
}
void PlayerState_InActive::CheckSwitchState() {}
void PlayerState_InActive::EnterState() {}
void PlayerState_InActive::ExitState() {}

// --- Idle ---

void PlayerState_Idle::UpdateRotation(Quaternion& currentRotation, float deltaTime) {
  _ctx->States().Moving()->UpdateRotation(currentRotation, deltaTime);
}

void PlayerState_Idle::UpdateVelocity(Vector3& currentVelocity, float deltaTime) {
  PlayerController& ctx = *_ctx;
  // Horizontal speed is cut at once, without easing; y is kept so that a fall carries on.
  currentVelocity = Vector3(0.0f, currentVelocity.y, 0.0f);
  ApplyGravityAndDrag(*ctx.SharedSettings, currentVelocity, deltaTime);
  // Added after drag, so the push enters at full strength. Its horizontal part lasts one step
  // here, since the next step zeroes x and z again.
  ctx.States().Moving()->AddInternalVelocity(currentVelocity);
}

void PlayerState_Idle::CheckSwitchState() {
  PlayerController& ctx = *_ctx;
  if (!IsZero(ctx.MoveInputVector())) ctx.TransitionToState(ctx.States().Moving());
  // Runs even after the switch above, so a dash pressed together with the first move input is
  // handled in the same call.
  CheckDash(ctx);
}

void PlayerState_Idle::EnterState() {}
void PlayerState_Idle::ExitState() {}

// --- Moving ---

void PlayerState_Moving::UpdateRotation(Quaternion& currentRotation, float deltaTime) {
  PlayerController& ctx = *_ctx;
  engine::ICharacterMotor& motor = *ctx.Motor;
  const PlayerSharedSettings& settings = *ctx.SharedSettings;
  const Vector3 up = motor.CharacterUp();

  const Vector3 locked = ctx.LockedQueueShotDirection();
  // A locked shot direction overrides the look input and skips the tilt below. The remembered look
  // stays untouched, so facing returns to it once the lock is cleared.
  if (!IsZero(locked)) {
    currentRotation = Quaternion::LookRotation(locked, up);
    return;
  }

  const Vector3 look = ctx.LookInputVector();
  // A zero look keeps the last facing, and a stick held still does not refresh LastInputLookTime;
  // only a changed direction does.
  if (!IsZero(look) && (look - _lastLookInputVector).sqrMagnitude() >= kSameLookSqrDistance) {
    _lastLookInputVector = look;
    ctx.LastInputLookTime(GameSharedData::GetTime());
  }
  currentRotation = Quaternion::LookRotation(_lastLookInputVector.normalized(), up);

  // The exponential form makes the easing independent of the step length: sharpness 10 over 0.02 s
  // gives 1 - e^-0.2, about 0.18 of the remaining tilt.
  const float k = 1.0f - std::exp(-settings.BonusOrientationSharpness * deltaTime);
  const Vector3 currentUp = currentRotation * Vector3::up();
  const engine::CharacterGroundingReport& grounding = motor.GroundingStatus();
  switch (settings.BonusOrientationMethod) {
    case BonusOrientationMethod::TowardsGroundSlopeAndGravity:
      if (grounding.IsStableOnGround) {
        // Pivot about the centre of the lower hemisphere, so the feet stay where they are.
        const float radius = motor.CapsuleRadius();
        const Vector3 bottom = motor.TransientPosition() + currentUp * radius;
        const Vector3 target = Vector3::Slerp(up, grounding.GroundNormal, k);
        currentRotation = Quaternion::FromToRotation(currentUp, target) * currentRotation;
        motor.SetTransientPosition(bottom + (currentRotation * Vector3::down()) * radius);
        break;
      }
      // Without stable ground there is no slope to lean to, so the character aligns against
      // gravity instead.
      [[fallthrough]];
    case BonusOrientationMethod::TowardsGravity: {
      const Vector3 target = Vector3::Slerp(currentUp, -settings.Gravity.normalized(), k);
      currentRotation = Quaternion::FromToRotation(currentUp, target) * currentRotation;
      break;
    }
    default: {
      const Vector3 target = Vector3::Slerp(currentUp, Vector3::up(), k);
      currentRotation = Quaternion::FromToRotation(currentUp, target) * currentRotation;
      break;
    }
  }
}

void PlayerState_Moving::UpdateVelocity(Vector3& currentVelocity, float deltaTime) {
  PlayerController& ctx = *_ctx;
  engine::ICharacterMotor& motor = *ctx.Motor;
  const PlayerSharedSettings& settings = *ctx.SharedSettings;
  const Vector3 up = motor.CharacterUp();
  const Vector3 move = ctx.MoveInputVector();
  const float speed = ctx.GetSpeed();
  const engine::CharacterGroundingReport& grounding = motor.GroundingStatus();
  const Vector3 n = grounding.GroundNormal;

  if (grounding.IsStableOnGround) {
    // Turns the velocity along the surface at unchanged speed, so a change of slope does not cost
    // momentum.
    currentVelocity = motor.GetDirectionTangentToSurface(currentVelocity, n) * currentVelocity.magnitude();

    const Vector3 right = Vector3::Cross(move, up);
    // On flat ground the two cross products give back the move direction; on a slope they tilt it
    // along the surface without turning its heading. Since it is normalized, the stick's length
    // alone scales the speed: 0.5 at speed 6 aims for 3.
    const Vector3 direction = Vector3::Cross(n, right).normalized();
    const Vector3 target = direction * move.magnitude() * speed;

    // No speed yet (no active item has set one): decelerate as from standstill instead of dividing by zero.
    const float ratio = speed > 0.0f ? motor.Velocity().magnitude() / speed : 0.0f;
    // Braking grows stronger as the character slows: with DecelerateSharpness 10, r is 2 at full
    // speed, 6 at half speed and 10 at rest.
    const float r = (0.2f + 0.8f * (1.0f - ratio)) * settings.DecelerateSharpness;
    // The stick's size blends from braking sharpness (no input) to StableMovementSharpness (full
    // tilt).
    const float s = r + (settings.StableMovementSharpness - r) * std::min(move.magnitude(), 1.0f);
    // Far above the nominal speed r, and with it s, can turn negative; the clamp then gives 0, so
    // the velocity is not pushed away from its target.
    const float t = engine::Mathf::Clamp01(1.0f - std::exp(-s * deltaTime));
    currentVelocity = currentVelocity + (target - currentVelocity) * t;
  } else {
    if (!IsZero(move)) {
      Vector3 add = move * settings.AirAccelerationSpeed * deltaTime;
      const Vector3 planar = Vector3::ProjectOnPlane(currentVelocity, up);
      if (planar.magnitude() < settings.MaxAirMoveSpeed) {
        const Vector3 total = Vector3::ClampMagnitude(planar + add, settings.MaxAirMoveSpeed);
        // Keeps only what fits under the limit: with a limit of 5, moving at 4 and adding 3 the
        // same way leaves 1.
        add = total - planar;
      } else if (Vector3::Dot(planar, add) > 0.0f) {
        // Already at or over the limit, so the forward part is removed. Steering sideways or
        // braking still works, and extra speed gained elsewhere is not cut off here.
        add = Vector3::ProjectOnPlane(add, planar.normalized());
      }
      // No climbing of steep slopes from the air.
      if (grounding.FoundAnyGround && Vector3::Dot(currentVelocity + add, add) > 0.0f) {
        // This is the horizontal direction of the slope's normal. Projecting it out of the
        // acceleration leaves only motion along the slope: for a normal of (0.8, 0.6, 0), an add
        // of (-1, 0, 0.5) becomes (0, 0, 0.5).
        const Vector3 wall = Vector3::Cross(Vector3::Cross(up, n), up).normalized();
        add = Vector3::ProjectOnPlane(add, wall);
      }
      currentVelocity += add;
    }
    ApplyGravityAndDrag(settings, currentVelocity, deltaTime);
  }

  AddInternalVelocity(currentVelocity);
  // Comes last because against a wall it replaces the whole velocity instead of adjusting it.
  ProjectMoveVectorOnWalls(currentVelocity);
}

void PlayerState_Moving::AddInternalVelocity(Vector3& currentVelocity) {
  PlayerController& ctx = *_ctx;
  const Vector3 add = ctx.InternalVelocityAdd();
  if (IsZero(add)) return;
  currentVelocity += add;
  // Consumed by the first state that asks; left in place, the push would be added again each step.
  ctx.InternalVelocityAdd(Vector3::zero());
}

void PlayerState_Moving::ProjectMoveVectorOnWalls(Vector3& currentVelocity) {
  PlayerController& ctx = *_ctx;
  const Vector3 move = ctx.MoveInputVector();
  if (IsZero(move)) return;
  const Vector3 origin = ctx.transform().position() + Vector3(0.0f, 0.5f, 0.0f);
  // Reaches 0.2 beyond the capsule's side, so the slide starts just before contact.
  const float length = ctx.Motor->CapsuleRadius() + 0.2f;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(origin, move.normalized(), hit, length, ctx.SharedSettings->WallProjectionLayers)) {
    return;
  }
  Vector3 h = hit.normal;
  h.y = 0.0f;
  h = h.normalized();
  // One of the two horizontal directions along the wall, flipped below if it points against the
  // input. For h = (0, 0, -1) and move (0.6, 0, 0.8) it is (-1, 0, 0), the dot product is -0.6,
  // and the slide goes along (1, 0, 0).
  Vector3 tangent(h.z, 0.0f, -h.x);
  if (Vector3::Dot(tangent, move) <= 0.0f) tangent = -tangent;
  currentVelocity = tangent.normalized() * ctx.GetSpeed();
}

void PlayerState_Moving::CheckSwitchState() {
  PlayerController& ctx = *_ctx;
  // Exactly zero: the motor rounds a crawl down to rest, so this is reached once deceleration ends.
  if (IsZero(ctx.MoveInputVector()) && IsZero(ctx.Motor->Velocity())) ctx.TransitionToState(ctx.States().Idle());
  CheckDash(ctx);
}

void PlayerState_Moving::EnterState() {}
void PlayerState_Moving::ExitState() {}

// --- Dash ---

void PlayerState_Dash::UpdateRotation(Quaternion& currentRotation, float deltaTime) {
  PlayerController& ctx = *_ctx;
  const float p = Progress(_startTime, _duration);
  // Copied before the dash turns it, so the next state works from the same incoming rotation.
  Quaternion next = currentRotation;
  // At a step of 0.02 s this covers 0.4 of the remaining turn.
  currentRotation = Quaternion::Lerp(
      currentRotation, Quaternion::LookRotation(ctx.DashVector(), ctx.Motor->CharacterUp()), 20.0f * deltaTime);
  const float blend = ctx.SharedSettings->DashCurveInterpolationToNextState.Evaluate(p);
  NextState(ctx)->UpdateRotation(next, deltaTime);
  currentRotation = Quaternion::Lerp(currentRotation, next, blend);
}

void PlayerState_Dash::UpdateVelocity(Vector3& currentVelocity, float deltaTime) {
  PlayerController& ctx = *_ctx;
  const PlayerSharedSettings& settings = *ctx.SharedSettings;
  const float p = Progress(_startTime, _duration);
  Vector3 next = currentVelocity;
  const float c = settings.DashCurve.Evaluate(p);
  const Vector3 dash = ctx.DashVector();
  // The dash drives only x and z, shaped by the curve; vertical speed carries over.
  currentVelocity = Vector3(dash.x * c, currentVelocity.y, dash.z * c);
  ApplyGravityAndDrag(settings, currentVelocity, deltaTime);
  std::shared_ptr<PlayerState_Moving> moving = ctx.States().Moving();
  // Taken before the next state runs, which would otherwise consume the push into its own copy.
  moving->AddInternalVelocity(currentVelocity);
  const float blend = settings.DashCurveInterpolationToNextState.Evaluate(p);
  NextState(ctx)->UpdateVelocity(next, deltaTime);
  currentVelocity = currentVelocity + (next - currentVelocity) * engine::Mathf::Clamp01(blend);
  // Repeated after the blend, which mixes the unprojected dash velocity back in.
  moving->ProjectMoveVectorOnWalls(currentVelocity);
}

void PlayerState_Dash::CheckSwitchState() {
  PlayerController& ctx = *_ctx;
  if (GameSharedData::GetTime() > _startTime + _duration) ctx.TransitionToState(NextState(ctx));
}

void PlayerState_Dash::EnterState() {
  _startTime = GameSharedData::GetTime();
  // Stored at entry, so the dash keeps its length even if the settings change meanwhile.
  _duration = _ctx->SharedSettings->DashDuration;
}

void PlayerState_Dash::ExitState() {}

// --- Knockback ---

void PlayerState_Knockback::UpdateRotation(Quaternion& currentRotation, float deltaTime) {
  PlayerController& ctx = *_ctx;
  // Has to come first: the moving state rebuilds the rotation from the look input and would
  // overwrite the turn below.
  NextState(ctx)->UpdateRotation(currentRotation, deltaTime);
  // A slow turn toward where the push came from.
  currentRotation = Quaternion::Lerp(
      currentRotation, Quaternion::LookRotation(-ctx.KnockbackVector(), ctx.Motor->CharacterUp()), deltaTime);
}

void PlayerState_Knockback::UpdateVelocity(Vector3& currentVelocity, float deltaTime) {
  PlayerController& ctx = *_ctx;
  // Unlike the dash, the push is added on top of the next state's velocity, so the player keeps
  // steering. A knockback x of 8 at curve value 0.5 adds 4.
  NextState(ctx)->UpdateVelocity(currentVelocity, deltaTime);
  const float c = ctx.SharedSettings->KnockbackCurve.Evaluate(Progress(_startTime, _duration));
  const Vector3 knockback = ctx.KnockbackVector();
  currentVelocity.x += knockback.x * c;
  currentVelocity.z += knockback.z * c;
}

void PlayerState_Knockback::CheckSwitchState() {
  PlayerController& ctx = *_ctx;
  if (GameSharedData::GetTime() > _startTime + _duration) ctx.TransitionToState(NextState(ctx));
}

void PlayerState_Knockback::EnterState() {
  // Entering again while already in this state restarts the timer, so a second hit gets its full
  // duration.
  _startTime = GameSharedData::GetTime();
  _duration = _ctx->SharedSettings->KnockbackDuration;
}

void PlayerState_Knockback::ExitState() {}

// --- Dead ---

namespace {

// Shared by entering and leaving death so that motor and capsule switch together; a motor without
// a capsule is accepted.
void SetMotorAndCapsule(PlayerController& ctx, bool enabled) {
  engine::ICharacterMotor& motor = *ctx.Motor;
  motor.SetEnabled(enabled);
  if (engine::Ref<engine::CapsuleCollider> capsule = motor.Capsule()) capsule->SetEnabled(enabled);
}

}  // namespace

void PlayerState_Dead::UpdateRotation(Quaternion& /*currentRotation*/, float /*deltaTime*/) {}
void PlayerState_Dead::UpdateVelocity(Vector3& currentVelocity, float /*deltaTime*/) {
  currentVelocity = Vector3::zero();
}
// Death does not end by itself; a transition has to come from outside.
void PlayerState_Dead::CheckSwitchState() {}
void PlayerState_Dead::EnterState() { SetMotorAndCapsule(*_ctx, false); }
// The only place here that turns the motor back on, so leaving death has to go through ExitState,
// as TransitionToState does.
void PlayerState_Dead::ExitState() { SetMotorAndCapsule(*_ctx, true); }
