#pragma once

#include <memory>

#include "combat/match/MatchState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class InputControllerBase;
class InventoryItem;
class PlayerInputController;
class PlayerInventoryController;
namespace HalvernTools {
class SequenceBuilder;
}
class UI_Joystick;
class WeaponController;
class WeaponStateBase;

// The on-screen sticks and buttons of a phone: shown only while a round is fought, they feed the registered local
// input feeder. The feeder is shared by every layout and outlives the scene.
class UIMobileControlsManager : public engine::Behaviour {
  ENGINE_TYPE(UIMobileControlsManager, "Tarnvale.Gameplay.UIMobileControlsManager", engine::Behaviour)

 public:
  UIMobileControlsManager() = default;
  UIMobileControlsManager(const UIMobileControlsManager&) = default;

  inline static engine::PerContext<engine::Event<engine::Ref<PlayerInputController>>> OnPlayerRegistered;

  engine::Ref<engine::GameObject> UI_MobileControlsPanel;
  engine::Ref<UI_Joystick> MoveStick;
  engine::Ref<UI_Joystick> LookStick;
  engine::Ref<UI_Joystick> UtilityStick;
  engine::Ref<engine::Button> WeaponSwitchButton;
  engine::Ref<engine::Button> Dash;
  engine::Ref<engine::Image> DashFillbar;

  // A feeder whose character was destroyed reads as none.
  static engine::Ref<PlayerInputController> InputController() { return *m_PlayerInputController; }
  static void InputController(engine::Ref<PlayerInputController> value) { *m_PlayerInputController = value; }

  // For the local human's feeder only; anything but a PlayerInputController is ignored.
  void SetPlayerInput(engine::Ref<InputControllerBase> controllerInput);

  void UI_Dash();
  void UI_SwitchWeapon();

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  virtual void OnMoveDrag(engine::Vector2 input);
  virtual void OnMoveStateChanged(bool pressed);
  virtual void OnLookDrag(engine::Vector2 input);
  virtual void OnLookStateChanged(bool pressed);
  virtual void OnUtilityDrag(engine::Vector2 input);
  virtual void OnUIUtilityStickStateChange(bool pressed);

 protected:
  // The character's inventory of the registered feeder, or none.
  static engine::Ref<PlayerInventoryController> RegisteredInventory();

 private:
  void CheckActivation();
  void Activate();
  void Deactivate();
  void MatchManager_OnStateChanged(MatchState lastState, MatchState newState);
  void ApplyState(MatchState state);
  void Detach(const engine::Ref<PlayerInputController>& feeder);
  void OnItemEquipped(engine::Ref<InventoryItem> item);
  void OnUtilityEquipped(engine::Ref<InventoryItem> item);
  void OnUtilityStateChanged(std::shared_ptr<WeaponStateBase> from, std::shared_ptr<WeaponStateBase> to);
  void WatchUtility(engine::Ref<WeaponController> utility);

  inline static engine::PerContext<engine::Ref<PlayerInputController>> m_PlayerInputController;

  engine::NonSerialized<engine::Ref<WeaponController>> m_WatchedUtility;
  engine::NonSerialized<std::shared_ptr<HalvernTools::SequenceBuilder>> m_WaitForController;
};
