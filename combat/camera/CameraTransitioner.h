#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

// A dedicated camera that carries the view from one camera to another with a tweened move of position, rotation
// and field of view. Its object is inactive between transitions.
class CameraTransitioner : public engine::Behaviour {
  ENGINE_TYPE(CameraTransitioner, "Tarnvale.Gameplay.CameraTransitioner", engine::Behaviour)

 public:
  CameraTransitioner() = default;
  CameraTransitioner(const CameraTransitioner& other);

  static engine::Ref<CameraTransitioner> Instance() { return *instance; }

  // (camera from, camera to): at the start and at the end of each transition.
  inline static engine::PerContext<engine::Event<engine::Ref<engine::Camera>, engine::Ref<engine::Camera>>>
      OnCameraChanged{engine::Event<engine::Ref<engine::Camera>, engine::Ref<engine::Camera>>(
          engine::startsWithEmptyHandler)};
  // Run once at the end of the next transition, then dropped.
  inline static engine::PerContext<engine::Event<>> OnFinishedCallbacksOnce{
      engine::Event<>(engine::startsWithEmptyHandler)};

  engine::Ref<engine::Camera> GetCamera() const { return *cam; }
  bool IsAnimating() const { return *isAnimating; }
  engine::Vector3 PosFrom() const { return *posFrom; }
  engine::Vector3 RotFrom() const { return *rotFrom; }
  float FovFrom() const { return *fovFrom; }
  engine::Ref<engine::Camera> FromCam() const { return *fromCam; }

  // Records the start of the next transition: the pose and field of view of `from`, and `from` itself.
  void CacheFromData(engine::Ref<engine::Camera> from);
  // From the recorded start to `to` over `duration` seconds of real time, in the late phase.
  void TransitionTo(engine::Ref<engine::Camera> to, float duration, engine::Ease ease);

  void Awake() override;
  void OnDestroy() override;

 private:
  void Apply(float t);
  void Finish();
  static void SetListener(const engine::Ref<engine::Camera>& camera, bool enabled);

  inline static engine::PerContext<engine::Ref<CameraTransitioner>> instance;

  engine::NonSerialized<engine::Ref<engine::Camera>> cam;
  engine::NonSerialized<std::shared_ptr<engine::Tween>> sequence;
  engine::NonSerialized<engine::Vector3> posFrom;
  engine::NonSerialized<engine::Vector3> rotFrom;
  engine::NonSerialized<float> fovFrom{0.0f};
  engine::NonSerialized<engine::Ref<engine::Camera>> fromCam;
  engine::NonSerialized<engine::Ref<engine::Camera>> toCam;
  engine::NonSerialized<bool> isAnimating{false};
};
