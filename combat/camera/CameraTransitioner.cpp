/*
 * Moves the view between two cameras by lending it to a third one for the length of a tween.
 * CacheFromData has to run first, because TransitionTo starts from the pose and field of view
 * recorded there. The tween then drives Apply on each tick, and Finish gives the view and the
 * audio listener to the destination and puts this object back to sleep. OnCameraChanged fires at
 * both ends, first with this camera as the new one and then with it as the old one.
 */
#include "combat/camera/CameraTransitioner.h"

#include <utility>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

CameraTransitioner::CameraTransitioner(const CameraTransitioner& other) = default;

void CameraTransitioner::Awake() {
  *instance = engine::Ref<CameraTransitioner>(this);
  *cam = GetComponent<engine::Camera>();
  if (*cam) (*cam)->SetEnabled(false);
  gameObject().SetActive(false);
}

void CameraTransitioner::OnDestroy() {
  // A newer instance may have taken the slot, and it must not be cleared by the older one going
  // away.
  if ((*instance).TryGet() == this) *instance = nullptr;
  // The tween's callbacks hold a bare this pointer, so the tween must not outlive the object.
  if (*sequence) (*sequence)->Kill(false);
  *sequence = nullptr;
}

// A camera without a listener is skipped rather than dereferenced.
void CameraTransitioner::SetListener(const engine::Ref<engine::Camera>& camera, bool enabled) {
  if (!camera) return;
  if (engine::Ref<engine::AudioListener> listener = camera->GetComponent<engine::AudioListener>()) {
    listener->SetEnabled(enabled);
  }
}

// With no camera given, the previously recorded pose stays and only fromCam becomes none.
void CameraTransitioner::CacheFromData(engine::Ref<engine::Camera> from) {
  if (from) {
    *posFrom = from->transform().position();
    *rotFrom = from->transform().eulerAngles();
    *fovFrom = from->fieldOfView();
  }
  *fromCam = std::move(from);
}

void CameraTransitioner::TransitionTo(engine::Ref<engine::Camera> to, float duration, engine::Ease ease) {
  // A running transition is wound up before toCam is overwritten, because its Finish still has to
  // read the earlier destination.
  if (*sequence && (*sequence)->IsActive()) (*sequence)->Complete(true);

  *isAnimating = true;
  *toCam = to;
  gameObject().SetActive(true);
  engine::Camera& own = **cam;
  own.transform().SetPositionAndRotation(*posFrom, Quaternion::Euler(*rotFrom));
  own.SetFieldOfView(*fovFrom);
  if (*fromCam) (*fromCam)->SetEnabled(false);
  if (to) to->SetEnabled(false);
  // Enabled only once the pose and field of view are set, so it does not render from where the
  // last transition left it.
  own.SetEnabled(true);
  OnCameraChanged->Invoke(*fromCam, *cam);
  SetListener(*cam, true);
  SetListener(*fromCam, false);
  SetListener(to, false);

  std::shared_ptr<engine::Tweener> tween = engine::Tween::Float(0.0f, 1.0f, duration, [this](float t) { Apply(t); });
  tween->SetEase(ease).SetUpdate(engine::UpdateType::Late, true).SetTarget(*this).OnComplete([this] { Finish(); });
  *sequence = tween;
}

// Reads the destination anew on each tick, so a target that moves meanwhile is still met at k = 1.
// A field of view going from 60 to 40 gives 60 + (40 - 60) * 0.25 = 55 at t = 0.25.
void CameraTransitioner::Apply(float t) {
  engine::Camera* own = cam->TryGet();
  engine::Camera* to = toCam->TryGet();
  if (own == nullptr || to == nullptr) return;
  const float k = Mathf::Clamp01(t);
  const engine::Transform& destination = to->transform();
  own->transform().SetPosition(*posFrom + (destination.position() - *posFrom) * k);
  own->transform().SetRotation(Quaternion::Lerp(Quaternion::Euler(*rotFrom), destination.rotation(), k));
  own->SetFieldOfView(*fovFrom + (to->fieldOfView() - *fovFrom) * k);
}

void CameraTransitioner::Finish() {
  engine::Ref<engine::Camera> to = *toCam;
  // The source goes off before the destination comes on, here and for the listeners below, so that
  // a camera which is both ends up enabled.
  if (*fromCam) (*fromCam)->SetEnabled(false);
  if (to) to->SetEnabled(true);
  if (*cam) (*cam)->SetEnabled(false);
  *sequence = nullptr;
  SetListener(*cam, false);
  SetListener(*fromCam, false);
  SetListener(to, true);
  gameObject().SetActive(false);
  // Runs when the destination is already live but IsAnimating() still reports true.
  OnFinishedCallbacksOnce->Invoke();
  *OnFinishedCallbacksOnce = engine::Event<>(engine::startsWithEmptyHandler);
  OnCameraChanged->Invoke(*cam, to);
  *isAnimating = false;
}
