#include "content/arena/ArenaParts.h"

#include "app/settings/CameraSharedSettings.h"
#include "combat/camera/CameraDebugTests.h"
#include "combat/camera/CameraSettingsHandler.h"
#include "combat/camera/QVTCameraController.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"

namespace content::arena {

// The follow camera hears for the match; the saved camera mode picks its framing preset when it starts.
void AddArenaCamera(engine::GameObject& camera) {
  camera.AddComponent<engine::AudioListener>();
  engine::Ref<QVTCameraController> follow = camera.AddComponent<QVTCameraController>();
  follow->SharedSettings = CameraSharedSettings::Instance();
  // On a child of its own: a scene singleton's duplicate takes its whole object down, never the camera.
  engine::Ref<engine::GameObject> settings = engine::GameObject::Create("Camera Settings");
  settings->transform().SetParent(camera.transform(), false);
  settings->AddComponent<CameraSettingsHandler>();
  // Debug tools only where the debug menu can be opened.
  if (engine::Application::isDevelopmentBuild()) camera.AddComponent<CameraDebugTests>();
}

}  // namespace content::arena
