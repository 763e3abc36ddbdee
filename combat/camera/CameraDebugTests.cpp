/*
 * Registers debug buttons that write presets into the camera's shared settings. Every preset goes
 * through Apply, where each value is followed by a flag that says whether to write it, so presets
 * for different fields can be combined.
 */
#include "combat/camera/CameraDebugTests.h"

#include <string>

#include "toolkit/debug/DebugControls.h"
#include "toolkit/debug/DebugManager.h"

using io::Quorbit::DebugManager::DebugManager;
using io::Quorbit::DebugManager::UI::DebugButton;

void CameraDebugTests::Start() {
  const auto button = [this](const std::string& key, auto apply) {
    DebugManager::CreateDebug<DebugButton>(key)->Subscribe(*this, apply);
  };
  button("Camera 1", [this] { Apply(0, false, 64, true, 0, false, 6, true, 11, true); });
  button("Camera 2", [this] { Apply(0, false, 78, true, 0, false, 3, true, 13, true); });
  button("Camera 3", [this] { Apply(0, false, 90, true, 0, false, 0, true, 13, true); });
  // Rotation and RotationOffset.y take the same angle, so the camera's place around the point and
  // its facing turn together.
  button("Camera 45 Degrees", [this] { Apply(-45, true, 0, false, -45, true, 0, false, 0, false); });
  button("Camera 90 Degrees", [this] { Apply(-90, true, 0, false, -90, true, 0, false, 0, false); });
}

void CameraDebugTests::Apply(float rotation, bool setRotation, float offsetX, bool setOffsetX, float offsetY,
                             bool setOffsetY, float distance, bool setDistance, float height, bool setHeight) {
  engine::Ref<QVTCameraController> cam = Cam();
  // The camera is looked up on each press, and without it or its settings the press does nothing.
  if (!cam || !cam->SharedSettings) return;
  CameraSharedSettings& s = *cam->SharedSettings;
  if (setRotation) s.Rotation = rotation;
  if (setOffsetX) s.RotationOffset.x = offsetX;
  if (setOffsetY) s.RotationOffset.y = offsetY;
  if (setDistance) s.Distance = distance;
  if (setHeight) s.Height = height;
}
