/*
 * Routes the neighbouring button's click to OnClicked; without a button, nothing happens.
 */
#include "menus/UIBtnEventBase.h"

#include "engine/ui/Button.h"

void UIBtnEventBase::Awake() {
  if (engine::Ref<engine::Button> button = GetComponent<engine::Button>()) {
    button->onClick.Subscribe(LifeToken(), [this] { OnClicked(); });
  }
}
