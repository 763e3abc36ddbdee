/*
 * Declares the display-name popup as cooperating components: a body that holds the availability
 * state, an input field that puts off each check, and two buttons whose clicks run different
 * actions. The field and both buttons hold a reference to the body and to the popup's panel
 * controller, so they meet in the body and not in one another. The name operations sit in a base
 * of the body, apart from the state that is shown. Every link between components is a
 * non-serialized Ref.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class InputField;
}  // namespace engine
class ModularPopupPanelController;
class DisplayNameRevertButton;

// Display-name content: every operation goes to the backend facade.
class DisplayNameUIBase : public engine::Behaviour {
  ENGINE_TYPE_INFO(DisplayNameUIBase, "DisplayNameUIBase", engine::Behaviour)

 public:
  // Shaped for right-to-left display: for labels, never for editing.
  virtual std::string GetDisplayName();
  virtual void SetDisplayName(const std::string& displayName, std::function<void(bool)> callback);
  virtual void ApplyPlayerName();
  virtual void RevertToOriginalName();
  bool IsPlayerNameValid() const;
  // The name as the backend holds it (logical order), for the field; none while no name is known.
  static std::optional<std::string> GetEditableDisplayName();

 protected:
  // Protected, so this class exists only as the base part of a concrete component.
  DisplayNameUIBase() = default;
  DisplayNameUIBase(const DisplayNameUIBase&) = default;
};

// The body of the display-name popup: shows whether the name typed last was accepted.
class DisplayNameDemoUI : public DisplayNameUIBase {
  ENGINE_TYPE(DisplayNameDemoUI, "DisplayNameDemoUI", DisplayNameUIBase)

 public:
  enum class DisplayNameState { Available = 0, Unavailable = 1, Checking = 2 };

  DisplayNameDemoUI() = default;
  DisplayNameDemoUI(const DisplayNameDemoUI&) = default;

  std::vector<engine::Ref<engine::GameObject>> LoadingObjs;
  std::vector<engine::Ref<engine::GameObject>> NameAvailableObjs;
  std::vector<engine::Ref<engine::GameObject>> NameUnavailableObjs;
  engine::NonSerialized<engine::Ref<ModularPopupPanelController>> m_Controller;
  // The body and the revert button refer to each other; the forward declaration near the top is
  // what lets this field name a class defined further down.
  engine::NonSerialized<engine::Ref<DisplayNameRevertButton>> m_RevertButton;
  // Starts as Unavailable, so a fresh body does not report a name as accepted before a check has
  // run.
  engine::NonSerialized<DisplayNameState> m_State{DisplayNameState::Unavailable};

  void SetState(DisplayNameState state);
  DisplayNameState State() const { return *m_State; }
  void CheckDisplayNameAvailability(const std::string& name);
  void AllowRevertButton();
  void HidePanel();

  void OnEnable() override;
};

// Beside the popup's input field: tries the typed name 0.5 s after the last keystroke.
class DisplayNameInputField : public engine::Behaviour {
  ENGINE_TYPE(DisplayNameInputField, "DisplayNameInputField", engine::Behaviour)

 public:
  // Counted from the last keystroke: with keys at 0.0 s and 0.3 s the name is tried at 0.8 s,
  // once.
  static constexpr float kCheckDelaySeconds = 0.5f;

  DisplayNameInputField() = default;
  DisplayNameInputField(const DisplayNameInputField&) = default;

  engine::NonSerialized<engine::Ref<ModularPopupPanelController>> m_Controller;
  // Typed as the concrete body, despite the field's name, because the state functions do not exist
  // on the base.
  engine::NonSerialized<engine::Ref<DisplayNameDemoUI>> m_DisplayNameUIBase;
  engine::NonSerialized<engine::Ref<engine::InputField>> m_Field;
  engine::NonSerialized<engine::RoutineHandle> m_Coroutine;

  void CheckNameAvailability(std::string name);

  void OnEnable() override;
  void OnDisable() override;

 private:
  // The name is taken by value because a coroutine goes on after its caller has returned; a
  // reference parameter could then point to a string that is gone.
  engine::Routine DelayedCheck(std::string name);
};

// The done and revert buttons of the popup.
class DisplayNameButtonBase : public engine::Behaviour {
  ENGINE_TYPE_INFO(DisplayNameButtonBase, "DisplayNameButtonBase", engine::Behaviour)

 public:
  engine::NonSerialized<engine::Ref<ModularPopupPanelController>> m_Controller;
  engine::NonSerialized<engine::Ref<DisplayNameDemoUI>> m_DisplayNameUIBase;
  engine::NonSerialized<engine::Ref<engine::Button>> m_Button;

  // Pure virtual, so each button must supply its action and the base cannot be created alone.
  virtual void HandlePlayerClickButton() = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  DisplayNameButtonBase() = default;
  DisplayNameButtonBase(const DisplayNameButtonBase&) = default;

 private:
  // One non-virtual entry point for both buttons; the virtual call inside it picks the action.
  void Clicked() { HandlePlayerClickButton(); }
};

class DisplayNameDoneButton : public DisplayNameButtonBase {
  ENGINE_TYPE(DisplayNameDoneButton, "DisplayNameDoneButton", DisplayNameButtonBase)

 public:
  DisplayNameDoneButton() = default;
  DisplayNameDoneButton(const DisplayNameDoneButton&) = default;
  void HandlePlayerClickButton() override;
};

class DisplayNameRevertButton : public DisplayNameButtonBase {
  ENGINE_TYPE(DisplayNameRevertButton, "DisplayNameRevertButton", DisplayNameButtonBase)

 public:
  DisplayNameRevertButton() = default;
  DisplayNameRevertButton(const DisplayNameRevertButton&) = default;
  void HandlePlayerClickButton() override;
};
