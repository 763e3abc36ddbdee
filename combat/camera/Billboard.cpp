#include "combat/camera/Billboard.h"

#include "combat/camera/QVTCameraController.h"

void Billboard::Update() {
  // Without a gameplay camera yet, look again next frame.
  if (!*cam) {
    if (engine::Ref<QVTCameraController> gameplay = QVTCameraController::Instance()) *cam = *gameplay->Camera;
  }
  if (engine::Camera* c = cam->TryGet()) transform().SetForward(c->transform().forward());
}
