/*
 * Awake looks up the object's camera, which ScreenPointToRay dereferences unchecked, so Awake has
 * to run first.
 */
#include "combat/camera/CameraControllerBase.h"

void CameraControllerBase::Awake() { Camera = GetComponent<engine::Camera>(); }

engine::Quaternion CameraControllerBase::ViewRotation() { return transform().rotation(); }

engine::Ray CameraControllerBase::ScreenPointToRay(const engine::Vector3& screenPoint) {
  return (*Camera)->ScreenPointToRay(screenPoint);
}
