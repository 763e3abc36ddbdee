#pragma once

#include "combat/hud/UIMobileControlsManager.h"
#include "combat/match/DamageArgs.h"

// The layout that fires for as long as the look stick is held; the character aims where it walks.
class UIMobileControlsManagerHoldToShoot : public UIMobileControlsManager {
  ENGINE_TYPE(UIMobileControlsManagerHoldToShoot, "Tarnvale.Gameplay.UIMobileControlsManagerHoldToShoot",
              UIMobileControlsManager)

 public:
  UIMobileControlsManagerHoldToShoot() = default;
  UIMobileControlsManagerHoldToShoot(const UIMobileControlsManagerHoldToShoot&) = default;

  engine::NonSerialized<bool> m_IsHoldingFire{false};

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  void OnMoveDrag(engine::Vector2 input) override;
  void OnLookDrag(engine::Vector2 input) override;
  void OnLookStateChanged(bool pressed) override;
  void OnUtilityDrag(engine::Vector2 input) override;
  void OnUIUtilityStickStateChange(bool pressed) override;

 private:
  void MatchManager_OnPlayerKilled(DamageArgs args);
};
