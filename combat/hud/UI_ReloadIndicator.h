/*
 * Declares an image component that reacts to the reload and unequip events of its character's
 * weapon wrapper from Awake to OnDestroy.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

class PlayerWeaponEventsWrapper;
class WeaponController;

// The reload fill over a character: it empties over the reload.
class UI_ReloadIndicator : public engine::Behaviour {
  ENGINE_TYPE(UI_ReloadIndicator, "Tarnvale.Gameplay.UI_ReloadIndicator", engine::Behaviour)

 public:
  UI_ReloadIndicator() = default;
  UI_ReloadIndicator(const UI_ReloadIndicator&) = default;

  engine::NonSerialized<engine::Ref<engine::Image>> m_Image;
  // Found in Awake and kept unchanged, so OnDestroy unsubscribes from the same wrapper; none
  // leaves the indicator idle.
  engine::NonSerialized<engine::Ref<PlayerWeaponEventsWrapper>> m_PlayerWeaponEventsWrapper;

  void Show();
  void Hide();

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnReloadPerformed();
  void OnReloadFinished();
  void OnWeaponUnequipped(engine::Ref<WeaponController> weapon);
};
