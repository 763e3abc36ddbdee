#include "combat/camera/CameraControllerBase.h"

void CameraControllerBase::Awake() { Camera = GetComponent<engine::Camera>(); }
