/*
 * Drives the reload fill from the events of the weapon wrapper found among the parents in Awake. A
 * reload start calls Show, which fades the image in and drains it over the weapon's reload delay;
 * a reload finish or an unequip calls Hide. Both first end the tweens tied to the image, so an
 * interrupted reload leaves no old fill running.
 */
#include "combat/hud/UI_ReloadIndicator.h"

#include "combat/weapons/PlayerWeaponEventsWrapper.h"
#include "combat/weapons/WeaponController.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UITweens.h"

void UI_ReloadIndicator::Awake() {
  *m_Image = GetComponent<engine::Image>();
  engine::Ref<PlayerWeaponEventsWrapper> wrapper = GetComponentInParent<PlayerWeaponEventsWrapper>(true);
  *m_PlayerWeaponEventsWrapper = wrapper;
  if (!wrapper) return;
  wrapper->OnWeaponUnequipped.Subscribe(this, &UI_ReloadIndicator::OnWeaponUnequipped);
  wrapper->OnReloadPerformed.Subscribe(this, &UI_ReloadIndicator::OnReloadPerformed);
  wrapper->OnReloadFinished.Subscribe(this, &UI_ReloadIndicator::OnReloadFinished);
}

void UI_ReloadIndicator::OnDestroy() {
  engine::Ref<PlayerWeaponEventsWrapper> wrapper = *m_PlayerWeaponEventsWrapper;
  if (!wrapper) return;
  wrapper->OnWeaponUnequipped.Unsubscribe(this, &UI_ReloadIndicator::OnWeaponUnequipped);
  wrapper->OnReloadPerformed.Unsubscribe(this, &UI_ReloadIndicator::OnReloadPerformed);
  wrapper->OnReloadFinished.Unsubscribe(this, &UI_ReloadIndicator::OnReloadFinished);
}

void UI_ReloadIndicator::Show() {
  engine::Ref<engine::Image> image = *m_Image;
  engine::Ref<PlayerWeaponEventsWrapper> wrapper = *m_PlayerWeaponEventsWrapper;
  if (!image || !wrapper) return;
  engine::Ref<WeaponController> weapon = *wrapper->CurrentActiveWeapon;
  if (!weapon) return;
  engine::Tween::KillTarget(*image, true);
  engine::UITweens::Fade(engine::Ref<engine::Graphic>(image), 1.0f, 0.1f);
  const float delay = weapon->SharedSettings ? weapon->SharedSettings->ReloadDelay : 0.0f;
  // SetTarget ties this tween to the image, so that the KillTarget calls in Show and Hide can find
  // it.
  engine::Tween::Float(0.0f, 1.0f, delay, [image](float t) {
    // For a delay of 2 seconds, half a second in t is 0.25 and the fill 0.75. The image is tested
    // because it can be destroyed before the tween ends.
    if (image) image->SetFillAmount(1.0f - t);
  })->SetEase(engine::Ease::Linear).SetTarget(*image);
}

void UI_ReloadIndicator::Hide() {
  engine::Ref<engine::Image> image = *m_Image;
  if (!image) return;
  engine::Tween::KillTarget(*image, true);
  engine::UITweens::Fade(engine::Ref<engine::Graphic>(image), 0.0f, 0.1f);
}

void UI_ReloadIndicator::OnReloadPerformed() { Show(); }

void UI_ReloadIndicator::OnReloadFinished() {
  engine::Ref<PlayerWeaponEventsWrapper> wrapper = *m_PlayerWeaponEventsWrapper;
  // With no active weapon a finished reload changes nothing here; unequipping hides the image
  // through its own event.
  if (wrapper && *wrapper->CurrentActiveWeapon) Hide();
}

void UI_ReloadIndicator::OnWeaponUnequipped(engine::Ref<WeaponController>) { Hide(); }
