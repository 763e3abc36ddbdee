#pragma once

#include <memory>

#include "app/settings/CameraSharedSettings.h"
#include "combat/camera/CameraControllerBase.h"
#include "combat/player/PlayerController.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

class CameraStateBase;
class CameraStatesFactory;

// The gameplay camera: follows one character from above and behind at a fixed orientation, and changes behaviour
// with the character's movement state. Pose and field of view move in the physics step.
class QVTCameraController : public CameraControllerBase {
  ENGINE_TYPE(QVTCameraController, "Tarnvale.Gameplay.QVTCameraController", CameraControllerBase)

 public:
  QVTCameraController();
  QVTCameraController(const QVTCameraController& other);
  ~QVTCameraController() override;

  // The camera of the scene; set when it is created.
  static engine::Ref<QVTCameraController> Instance() { return *instance; }

  engine::Ref<CameraSharedSettings> SharedSettings;
  // The character that owns the followed point, or none.
  engine::NonSerialized<engine::Ref<PlayerController>> FollowPlayerComponent;

  // The target position worked out in the current step.
  engine::Vector3 RealPosition() const { return *realPosition; }
  void RealPosition(const engine::Vector3& value) { *realPosition = value; }
  // Made at creation; throws before.
  CameraStatesFactory& States() const;
  std::shared_ptr<CameraStateBase> CurrentState() const { return *_currentState; }

  using CameraControllerBase::FollowTransform;
  // Stores the point and rebinds FollowPlayerComponent (kept when `value` is none); unsubscribes from the old
  // character but does not subscribe to the new one (SetFollowTransform does).
  void FollowTransform(engine::Ref<engine::Transform> value);
  void SetFollowTransform(engine::Ref<engine::Transform> target) override;

  // Exit the current state, enter `state` (also when it is the current one).
  void TransitionToState(std::shared_ptr<CameraStateBase> state);
  // Listener on the followed character's state changes.
  void OnPlayerStateChanged(PlayerStatePtr fromState, PlayerStatePtr toState);

  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  inline static engine::PerContext<engine::Ref<QVTCameraController>> instance;

  engine::NonSerialized<engine::Vector3> realPosition;
  engine::NonSerialized<std::shared_ptr<CameraStatesFactory>> _states;
  engine::NonSerialized<std::shared_ptr<CameraStateBase>> _currentState;
};
