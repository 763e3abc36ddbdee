/*
 * Declares the small components of the profile and sign-in screens. Most of them find the button
 * or text on their own object in Start or OnEnable and keep it in a non-serialized reference, so a
 * scene stores no link for it. LoginStateUI instead has its two texts assigned and fills them from
 * the login success event, for which it listens only while enabled. PhoneTextInputField and
 * PlayerUsernameChangeButton extend the engine's own controls and add to their behaviour.
 */
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "services/backend/BackendModels.h"

namespace engine {
class Text;
}

// The profile's sign-in lines: the backend player id and the saved sign-in kind.
class LoginStateUI : public engine::Behaviour {
  ENGINE_TYPE(LoginStateUI, "LoginStateUI", engine::Behaviour)

 public:
  LoginStateUI() = default;
  LoginStateUI(const LoginStateUI&) = default;

  // Either text may be left unassigned; its line is then skipped.
  engine::Ref<engine::Text> AuthType;
  engine::Ref<engine::Text> playfabID;

  void handleAuthSuccess(services::backend::LoginResult result);
  void OnEnable() override;
  void OnDisable() override;
};

// Links (or signs in with) a platform identity.
class AppleAuthButton : public engine::Behaviour {
  ENGINE_TYPE(AppleAuthButton, "AppleAuthButton", engine::Behaviour)

 public:
  AppleAuthButton() = default;
  AppleAuthButton(const AppleAuthButton&) = default;

  // Looked up in Start on the same object; when there is no button, nothing is subscribed.
  engine::NonSerialized<engine::Ref<engine::Button>> curruntButton;
  void HandleAuthButton();
  void Start() override;
};

// The same wiring as AppleAuthButton, but its click asks CommonDataManager for the Facebook
// sign-in.
class FacebookAuthButton : public engine::Behaviour {
  ENGINE_TYPE(FacebookAuthButton, "FacebookAuthButton", engine::Behaviour)

 public:
  FacebookAuthButton() = default;
  FacebookAuthButton(const FacebookAuthButton&) = default;

  engine::NonSerialized<engine::Ref<engine::Button>> curruntButton;
  void HandleAuthButton();
  void Start() override;
};

// A text field that reports each change of the touch keyboard's status.
class PhoneTextInputField : public engine::InputField {
  ENGINE_TYPE(PhoneTextInputField, "PhoneTextInputField", engine::InputField)

 public:
  PhoneTextInputField() = default;
  PhoneTextInputField(const PhoneTextInputField&) = default;

  // Static, so a listener hears the fields without holding a reference to one; the event carries
  // the status but not which field sent it.
  inline static engine::PerContext<engine::Event<engine::TouchKeyboardStatus>> OnKeyboardStateChange{
      engine::Event<engine::TouchKeyboardStatus>(engine::startsWithEmptyHandler)};
  // The field's own notice of the same change.
  engine::Event<engine::TouchKeyboardStatus> onTouchKeyboardStatusChanged;
  // Starts as Visible, so a first reading of Visible raises no event, while a first reading of
  // another status does.
  engine::NonSerialized<engine::TouchKeyboardStatus> m_LastState{engine::TouchKeyboardStatus::Visible};

  void Update() override;
};

// Writes the prefix and the player's id into its text each time it is enabled; it does not follow
// later changes while shown.
class PlayerIDLabel : public engine::Behaviour {
  ENGINE_TYPE(PlayerIDLabel, "PlayerIDLabel", engine::Behaviour)

 public:
  PlayerIDLabel() = default;
  PlayerIDLabel(const PlayerIDLabel&) = default;

  std::string prefix = "Player ID: ";
  // Filled on the first enable that finds a text, then reused.
  engine::NonSerialized<engine::Ref<engine::Text>> m_Label;
  void OnEnable() override;
};

// Shows the player's name, read again at each enable. Rich text is switched off first, so tags
// typed into a name appear as plain characters.
class PlayerUsernameLabel : public engine::Behaviour {
  ENGINE_TYPE(PlayerUsernameLabel, "PlayerUsernameLabel", engine::Behaviour)

 public:
  PlayerUsernameLabel() = default;
  PlayerUsernameLabel(const PlayerUsernameLabel&) = default;

  engine::NonSerialized<engine::Ref<engine::Text>> m_Label;
  void OnEnable() override;
};

// The profile's change-name button: its click queues the display-name popup.
class PlayerUsernameChangeButton : public engine::Button {
  ENGINE_TYPE(PlayerUsernameChangeButton, "PlayerUsernameChangeButton", engine::Button)

 public:
  PlayerUsernameChangeButton() = default;
  PlayerUsernameChangeButton(const PlayerUsernameChangeButton&) = default;

  // Runs the normal button click first, then opens the popup only if the button was accepting the
  // pointer beforehand.
  void OnPointerClick(engine::PointerEventData& eventData) override;
};
