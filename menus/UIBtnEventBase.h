/*
 * Turns button clicks into static menu events through one small class per event. The base
 * subscribes to the button in Awake, and each subclass overrides OnClicked to invoke its own
 * UIEvents member. A new button event needs only another subclass; one that overrides Awake must
 * call the base version or its clicks are lost.
 */
#pragma once

#include "app/seams/MenuEvents.h"
#include "engine/core/Behaviour.h"

// Sits beside a button and turns its click into one of the menus' static events, so the button needs to know
// nobody who acts on it.
class UIBtnEventBase : public engine::Behaviour {
  ENGINE_TYPE_INFO(UIBtnEventBase, "UIBtnEventBase", engine::Behaviour)

 public:
  void Awake() override;
  // Called once per click of the button found in Awake.
  virtual void OnClicked() = 0;

 protected:
  // Protected because the class is abstract and serves only as a base.
  UIBtnEventBase() = default;
  UIBtnEventBase(const UIBtnEventBase& other) = default;
};

// Announces the request to start a match; listeners of the event do the starting.
class UIBtnEvent_Menu_StartMatch : public UIBtnEventBase {
  ENGINE_TYPE(UIBtnEvent_Menu_StartMatch, "UIBtnEvent_Menu_StartMatch", UIBtnEventBase)

 public:
  UIBtnEvent_Menu_StartMatch() = default;
  UIBtnEvent_Menu_StartMatch(const UIBtnEvent_Menu_StartMatch&) = default;
  void OnClicked() override { UIEvents::Menu_StartMatchButton->Invoke(); }
};

// As above, for the shooting range.
class UIBtnEvent_Menu_StartShootRange : public UIBtnEventBase {
  ENGINE_TYPE(UIBtnEvent_Menu_StartShootRange, "UIBtnEvent_Menu_StartShootRange", UIBtnEventBase)

 public:
  UIBtnEvent_Menu_StartShootRange() = default;
  UIBtnEvent_Menu_StartShootRange(const UIBtnEvent_Menu_StartShootRange&) = default;
  void OnClicked() override { UIEvents::Menu_StartShootRange->Invoke(); }
};

// Used for the home button of the results screen.
class UIBtnEvent_Game_Results_HomeButton : public UIBtnEventBase {
  ENGINE_TYPE(UIBtnEvent_Game_Results_HomeButton, "UIBtnEvent_Game_Results_HomeButton", UIBtnEventBase)

 public:
  UIBtnEvent_Game_Results_HomeButton() = default;
  UIBtnEvent_Game_Results_HomeButton(const UIBtnEvent_Game_Results_HomeButton&) = default;
  void OnClicked() override { UIEvents::Game_Results_HomeButton->Invoke(); }
};
