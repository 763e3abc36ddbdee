#pragma once

#include <optional>

#include "combat/player/IPlayerCamera.h"
#include "combat/player/InputControllerBase.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/input/InputAction.h"
#include "engine/input/PlayerInput.h"
#include "engine/math/Plane.h"
#include "engine/math/Vector2.h"

// The local player's feeder: device input actions and the on-screen controls, turned into world directions
// relative to the follow camera.
class PlayerInputController : public InputControllerBase {
  ENGINE_TYPE(PlayerInputController, "Tarnvale.Gameplay.PlayerInputController", InputControllerBase)

 public:
  using CallbackContext = engine::InputAction::CallbackContext;

  PlayerInputController() = default;

  // Set by SetCamera.
  engine::Ref<IPlayerCamera> PlayerCamera;
  engine::NonSerialized<engine::Ref<engine::PlayerInput>> m_PlayerInput;
  // Height 1.5, normal up: what the pointer aims at.
  engine::NonSerialized<engine::Plane> XZPlane;

  void OrderedStart() override;

  // Device callbacks, bound to the player-input component's actions.
  void INPUT_Move(const CallbackContext& context);
  void INPUT_LookStick(const CallbackContext& context);
  void INPUT_LookMouse(const CallbackContext& context);
  void INPUT_Dash(const CallbackContext& context);
  void INPUT_FireDown(const CallbackContext& context);
  void INPUT_FireUp(const CallbackContext& context);
  void INPUT_SwitchWeapon(const CallbackContext& context);
  void INPUT_UtilityDown(const CallbackContext& context);
  void INPUT_UtilityUp(const CallbackContext& context);

  // On-screen controls.
  void UI_MoveStick(engine::Vector2 vector);
  void UI_LookStick(engine::Vector2 vector);
  void UI_Aim();
  void UI_Fire();
  void UI_UtilityAim();
  void UI_UtilityFire();
  void UI_Dash();
  void UI_SwitchWeapon();

  // Input becomes relative to `newCam`, which starts following the character's camera follow point.
  void SetCamera(engine::Ref<IPlayerCamera> newCam);

  // The world direction of a stick vector: (x, y) seen from the camera, flat on the character's up, length at most
  // 1. None while no camera is set.
  std::optional<engine::Vector3> GetCameraRelativeVector(engine::Vector2 input) const;

 private:
  void BindActions();
  static bool PerformedThisFrame(const CallbackContext& context);
};
