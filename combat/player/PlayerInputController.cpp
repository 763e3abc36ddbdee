/*
 * Turns device actions and on-screen controls into calls on the inherited FEED_ methods. Stick
 * vectors go through GetCameraRelativeVector, the pointer is cast from the camera onto a
 * horizontal plane, and button actions pass only in their performed phase. OrderedStart has to run
 * before device input has any effect, because it builds the plane and binds the handlers. Until
 * SetCamera supplies a camera, directions are dropped while button presses still get through.
 */
#include "combat/player/PlayerInputController.h"

#include <string_view>

#include "combat/player/PlayerController.h"
#include "engine/input/PlayerActions.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"

using engine::Vector2;
using engine::Vector3;

void PlayerInputController::OrderedStart() {
  *XZPlane = engine::Plane(Vector3::up(), Vector3(0.0f, 1.5f, 0.0f));
  *m_PlayerInput = GetComponent<engine::PlayerInput>();
  BindActions();
  // A copy of a character run by another device must never hear this device's input.
  if (!IsControllable() && *m_PlayerInput) (*m_PlayerInput)->SetEnabled(false);
}

// A missing input component leaves all device actions unbound, while a missing action skips only
// its own binding.
void PlayerInputController::BindActions() {
  engine::PlayerInput* input = m_PlayerInput->TryGet();
  if (input == nullptr) return;
  using Handler = void (PlayerInputController::*)(const CallbackContext&);
  const auto bind = [this, input](std::string_view name, Handler handler) {
    engine::InputAction* action = input->FindAction(name);
    if (action == nullptr) return;
    // Every phase reaches the callback, which decides what counts.
    action->started.Subscribe(this, handler);
    action->performed.Subscribe(this, handler);
    // The move and look handlers do not check the phase, so the value read at release is fed too.
    action->canceled.Subscribe(this, handler);
  };
  bind(engine::PlayerActions::Move, &PlayerInputController::INPUT_Move);
  bind(engine::PlayerActions::LookStick, &PlayerInputController::INPUT_LookStick);
  bind(engine::PlayerActions::LookPointer, &PlayerInputController::INPUT_LookMouse);
  bind(engine::PlayerActions::Dash, &PlayerInputController::INPUT_Dash);
  bind(engine::PlayerActions::FireDown, &PlayerInputController::INPUT_FireDown);
  bind(engine::PlayerActions::FireUp, &PlayerInputController::INPUT_FireUp);
  bind(engine::PlayerActions::SwitchWeapon, &PlayerInputController::INPUT_SwitchWeapon);
  bind(engine::PlayerActions::UtilityDown, &PlayerInputController::INPUT_UtilityDown);
  bind(engine::PlayerActions::UtilityUp, &PlayerInputController::INPUT_UtilityUp);
}

// Button handlers are subscribed to three phases, so without this filter one press could feed its
// action several times.
bool PlayerInputController::PerformedThisFrame(const CallbackContext& context) {
  return context.performed() && context.action().WasPerformedThisFrame();
}

std::optional<Vector3> PlayerInputController::GetCameraRelativeVector(Vector2 input) const {
  if (!PlayerCamera) return std::nullopt;
  const Vector3 up = Player->Motor->CharacterUp();
  const engine::Quaternion cameraRotation = PlayerCamera->ViewRotation();
  const Vector3 planar(input.x, 0.0f, input.y);
  // Flattening drops the camera's pitch and normalizing restores the length: a view pitched 60
  // degrees down leaves a flat part of 0.5, stretched back to 1, so tilt does not weaken the
  // input.
  Vector3 forward = Vector3::ProjectOnPlane(cameraRotation * Vector3::forward(), up).normalized();
  // A camera looking straight along up: its own up axis gives the heading.
  if (forward.sqrMagnitude() == 0.0f) {
    forward = Vector3::ProjectOnPlane(cameraRotation * Vector3::up(), up).normalized();
  }
  // With the camera heading along +x, a stick at (0, 1) becomes planar (0, 0, 1) and comes out as
  // (1, 0, 0).
  Vector3 v = engine::Quaternion::LookRotation(forward, up) * planar;
  // Only longer vectors are shortened, so a half-tilted stick keeps its half length.
  if (v.sqrMagnitude() > 1.0f) v = v / v.magnitude();
  return v;
}

void PlayerInputController::INPUT_Move(const CallbackContext& context) {
  if (auto v = GetCameraRelativeVector(context.ReadValue<Vector2>())) FEED_MoveVector(*v);
}

void PlayerInputController::INPUT_LookStick(const CallbackContext& context) {
  if (auto v = GetCameraRelativeVector(context.ReadValue<Vector2>())) FEED_LookVector(*v);
}

void PlayerInputController::INPUT_LookMouse(const CallbackContext& context) {
  if (!PlayerCamera) return;
  const Vector2 screen = context.ReadValue<Vector2>();
  const engine::Ray ray = PlayerCamera->ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f));
  engine::Transform& character = Player->transform();
  Vector3 v;
  float enter = 0.0f;
  if (XZPlane->Raycast(ray, enter)) {
    const Vector3 q = ray.GetPoint(enter);
    const Vector3 p = character.position();
    // Height is left out because the plane and the character's position may differ in y. A hit 3
    // along x and 4 along z away has length 5 and becomes (0.6, 0, 0.8).
    v = Vector3(q.x - p.x, 0.0f, q.z - p.z);
    if (v.sqrMagnitude() > 1.0f) v = v / v.magnitude();
  } else {
    // The ray misses the plane, so the character keeps its present facing.
    v = character.forward();
  }
  FEED_LookVector(v);
}

void PlayerInputController::INPUT_Dash(const CallbackContext& context) {
  if (PerformedThisFrame(context)) FEED_Dash();
}

void PlayerInputController::INPUT_FireDown(const CallbackContext& context) {
  if (PerformedThisFrame(context)) FEED_Aim();
}

// Release is an action of its own and arrives as performed, not as the canceled phase of FireDown.
void PlayerInputController::INPUT_FireUp(const CallbackContext& context) {
  if (PerformedThisFrame(context)) FEED_Fire();
}

void PlayerInputController::INPUT_SwitchWeapon(const CallbackContext& context) {
  if (PerformedThisFrame(context)) FEED_WeaponSwitch();
}

void PlayerInputController::INPUT_UtilityDown(const CallbackContext& context) {
  if (PerformedThisFrame(context)) FEED_UtilityAim();
}

void PlayerInputController::INPUT_UtilityUp(const CallbackContext& context) {
  if (PerformedThisFrame(context)) FEED_UtilityFire();
}

void PlayerInputController::UI_MoveStick(Vector2 vector) {
  if (auto v = GetCameraRelativeVector(vector)) FEED_MoveVector(*v);
}

void PlayerInputController::UI_LookStick(Vector2 vector) {
  if (auto v = GetCameraRelativeVector(vector)) FEED_LookVector(*v);
}

// There is no callback context here and so no phase filter: a call feeds once, and the caller
// decides when.
void PlayerInputController::UI_Aim() { FEED_Aim(); }
void PlayerInputController::UI_Fire() { FEED_Fire(); }
void PlayerInputController::UI_UtilityAim() { FEED_UtilityAim(); }
void PlayerInputController::UI_UtilityFire() { FEED_UtilityFire(); }
void PlayerInputController::UI_Dash() { FEED_Dash(); }
void PlayerInputController::UI_SwitchWeapon() { FEED_WeaponSwitch(); }

void PlayerInputController::SetCamera(engine::Ref<IPlayerCamera> newCam) {
  PlayerCamera = newCam;
  newCam->SetFollowTransform(Player->CameraFollowPoint);
}
