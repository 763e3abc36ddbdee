/*
 * Drives the gameplay camera with a small state machine fed by the followed character.
 * SetFollowTransform finds the character that owns the point and listens to it; each of its state
 * changes picks a camera state through OnPlayerStateChanged. FixedUpdate then lets the current
 * state work out the pose and field of view and applies them. The state objects come from the
 * factory made in Awake and are shared between entries.
 */
#include "combat/camera/QVTCameraController.h"

#include <stdexcept>
#include <utility>

#include "combat/camera/CameraStateBase.h"
#include "combat/camera/CameraStatesFactory.h"
#include "combat/player/PlayerStates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"

QVTCameraController::QVTCameraController() = default;
QVTCameraController::QVTCameraController(const QVTCameraController& other) = default;
QVTCameraController::~QVTCameraController() = default;

CameraStatesFactory& QVTCameraController::States() const {
  if (!*_states) throw std::logic_error("QVTCameraController: states are made when the camera is created");
  return **_states;
}

void QVTCameraController::Awake() {
  CameraControllerBase::Awake();
  *instance = engine::Ref<QVTCameraController>(this);
  *_states = std::make_shared<CameraStatesFactory>(engine::Ref<QVTCameraController>(this));
  // Needs the factory from the line above, as States() throws without it.
  TransitionToState(States().NormalFollow());
}

void QVTCameraController::OnDestroy() {
  if ((*instance).TryGet() == this) *instance = nullptr;
  if (*_states) (*_states)->Dispose();
}

void QVTCameraController::FollowTransform(engine::Ref<engine::Transform> value) {
  _followTransform = std::move(value);
  // Done before the rebind, while the component still names the old character. It also keeps a
  // repeated call for the same character from subscribing twice.
  if (*FollowPlayerComponent) {
    (*FollowPlayerComponent)->OnPlayerStateChanged.Unsubscribe(this, &QVTCameraController::OnPlayerStateChanged);
  }
  if (_followTransform) *FollowPlayerComponent = _followTransform->GetComponentInParent<PlayerController>(true);
}

// With no target the old character is kept and subscribed to again, so its state changes still
// steer the camera.
void QVTCameraController::SetFollowTransform(engine::Ref<engine::Transform> target) {
  FollowTransform(std::move(target));
  if (*FollowPlayerComponent) {
    (*FollowPlayerComponent)->OnPlayerStateChanged.Subscribe(this, &QVTCameraController::OnPlayerStateChanged);
  }
}

// A null state is accepted: the old one is exited, and FixedUpdate then leaves the camera where it
// is.
void QVTCameraController::TransitionToState(std::shared_ptr<CameraStateBase> state) {
  if (*_currentState) (*_currentState)->ExitState();
  *_currentState = std::move(state);
  if (*_currentState) (*_currentState)->EnterState();
}

// Whatever is neither dash nor knockback maps to normal follow, so a change between two such
// states exits and enters that same object again.
void QVTCameraController::OnPlayerStateChanged(PlayerStatePtr /*fromState*/, PlayerStatePtr toState) {
  if (dynamic_cast<PlayerState_Dash*>(toState.get()) != nullptr) {
    TransitionToState(States().Dashing());
  } else if (dynamic_cast<PlayerState_Knockback*>(toState.get()) != nullptr) {
    TransitionToState(States().Knockback());
  } else {
    TransitionToState(States().NormalFollow());
  }
}

void QVTCameraController::FixedUpdate() {
  if (!*_currentState) return;
  const float dt = engine::Time::fixedDeltaTime();
  engine::Transform& t = transform();
  engine::Vector3 position = t.position();
  engine::Quaternion rotation = t.rotation();
  (*_currentState)->Update(position, rotation, dt);
  // The state works on local copies, so position and rotation reach the transform together in one
  // write.
  t.SetPositionAndRotation(position, rotation);
  // Without a camera the pose still moves and only the field of view is skipped.
  if (engine::Camera* camera = Camera->TryGet()) {
    float fov = camera->fieldOfView();
    (*_currentState)->UpdateFOV(fov, dt);
    camera->SetFieldOfView(fov);
  }
}
