/*
 * Passes clicks on as a menu event; Awake must find the Button before OnEnable, which otherwise
 * has nothing to subscribe to.
 */
#include "menus/MatchMakingHomeButton.h"

#include "engine/ui/Button.h"

void MatchMakingHomeButton::Awake() { m_Button = GetComponent<engine::Button>(); }

void MatchMakingHomeButton::OnEnable() {
  if (*m_Button) (*m_Button)->onClick.Subscribe(this, &MatchMakingHomeButton::OnClick);
}

void MatchMakingHomeButton::OnDisable() {
  if (*m_Button) (*m_Button)->onClick.Unsubscribe(this, &MatchMakingHomeButton::OnClick);
}

void MatchMakingHomeButton::OnClick() { OnMatchMakingHomeButtonClicked->Invoke(); }
