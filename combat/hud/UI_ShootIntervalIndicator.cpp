/*
 * Shows the wait between shots as an image that drains after each shot. The wrapper is taken from
 * the feeder announced by OnPlayerRegistered, and Bind swaps the handlers when another is
 * registered. Each shot restarts the fade and the fill; the fill then runs out by itself, and only
 * unequipping fades the image.
 */
#include "combat/hud/UI_ShootIntervalIndicator.h"

#include "combat/hud/UIMobileControlsManager.h"
#include "combat/player/PlayerInputController.h"
#include "combat/weapons/PlayerWeaponEventsWrapper.h"
#include "combat/weapons/WeaponController.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UITweens.h"

void UI_ShootIntervalIndicator::Awake() {
  *m_Image = GetComponent<engine::Image>();
  UIMobileControlsManager::OnPlayerRegistered->Subscribe(this, &UI_ShootIntervalIndicator::Bind);
}

void UI_ShootIntervalIndicator::OnDestroy() {
  UIMobileControlsManager::OnPlayerRegistered->Unsubscribe(this, &UI_ShootIntervalIndicator::Bind);
  Unbind();
}

void UI_ShootIntervalIndicator::Bind(engine::Ref<PlayerInputController> feeder) {
  // Registering the same feeder again must not leave two sets of handlers, so the old ones come
  // off first.
  Unbind();
  if (!feeder) return;
  engine::Ref<PlayerWeaponEventsWrapper> wrapper = feeder->GetComponent<PlayerWeaponEventsWrapper>();
  *m_PlayerWeaponEventsWrapper = wrapper;
  if (!wrapper) return;
  wrapper->OnWeaponUnequipped.Subscribe(this, &UI_ShootIntervalIndicator::OnWeaponUnequipped);
  wrapper->OnWeaponShoot.Subscribe(this, &UI_ShootIntervalIndicator::OnWeaponShoot);
}

void UI_ShootIntervalIndicator::Unbind() {
  engine::Ref<PlayerWeaponEventsWrapper> wrapper = *m_PlayerWeaponEventsWrapper;
  *m_PlayerWeaponEventsWrapper = nullptr;
  if (!wrapper) return;
  wrapper->OnWeaponUnequipped.Unsubscribe(this, &UI_ShootIntervalIndicator::OnWeaponUnequipped);
  wrapper->OnWeaponShoot.Unsubscribe(this, &UI_ShootIntervalIndicator::OnWeaponShoot);
}

void UI_ShootIntervalIndicator::Show(engine::Ref<WeaponController> weapon) {
  engine::Ref<engine::Image> image = *m_Image;
  if (!image || !weapon) return;
  // A shot can come while the last drain still runs; ending it first keeps two tweens from setting
  // the same fill.
  engine::Tween::KillTarget(*image, true);
  engine::UITweens::Fade(engine::Ref<engine::Graphic>(image), 1.0f, 0.5f);
  const float interval = weapon->SharedSettings ? weapon->SharedSettings->ShootInterval : 0.0f;
  engine::Tween::Float(0.0f, 1.0f, interval, [image](float t) {
    // With an interval of 0.8 seconds, 0.2 seconds in t is 0.25 and the fill 0.75.
    if (image) image->SetFillAmount(1.0f - t);
  })->SetEase(engine::Ease::Linear).SetTarget(*image);
}

void UI_ShootIntervalIndicator::Show() {
  engine::Ref<PlayerWeaponEventsWrapper> wrapper = *m_PlayerWeaponEventsWrapper;
  if (wrapper) Show(*wrapper->CurrentActiveWeapon);
}

void UI_ShootIntervalIndicator::Hide() {
  engine::Ref<engine::Image> image = *m_Image;
  if (!image) return;
  engine::Tween::KillTarget(*image, true);
  engine::UITweens::Fade(engine::Ref<engine::Graphic>(image), 0.0f, 0.05f);
}

void UI_ShootIntervalIndicator::OnWeaponShoot(engine::Ref<WeaponController> weapon, engine::Vector3, engine::Vector3) {
  // The weapon comes from the event, so the interval shown is that of the one which fired,
  // whichever is active by now.
  if (*m_PlayerWeaponEventsWrapper) Show(weapon);
}

void UI_ShootIntervalIndicator::OnWeaponUnequipped(engine::Ref<WeaponController>) { Hide(); }
