#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/settings/PlayerBalanceData.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/ParticleSystem.h"
#include "toolkit/singletons/SerializedBases.h"

enum class BonusOrientationMethod : std::int32_t { None = 0, TowardsGravity = 1, TowardsGroundSlopeAndGravity = 2 };

// Character movement, dash, knockback, respawn and death tuning. The title-data value "player_data" overwrites
// the move speeds and the dash cooldown through Fetch.
class PlayerSharedSettings : public toolkit::SerializedAsset {
  ENGINE_TYPE(PlayerSharedSettings, "PlayerSharedSettings", toolkit::SerializedAsset)

 public:
  static constexpr std::string_view FILE_NAME = "PlayerSharedSettings";
  static constexpr std::string_view MENU_NAME = "Player";

  PlayerSharedSettings();

  float MaxStableMoveSpeed = 10.0f;
  float MoveSpeedWhileAiming = 1.0f;
  float MoveSpeedDecreaseSpeed = 6.0f;
  float MoveSpeedIncreaseSpeed = 1.0f;
  float StableMovementSharpness = 15.0f;
  float DecelerateSharpness = 3.0f;
  float OrientationSharpness = 10.0f;  // not read
  engine::LayerMask WallProjectionLayers;
  float MaxAirMoveSpeed = 15.0f;
  float AirAccelerationSpeed = 15.0f;
  float Drag = 0.1f;
  float KnockbackDuration = 0.25f;
  engine::AnimationCurve KnockbackCurve;
  float DashCooldown = 4.0f;
  float DashDuration = 0.8f;
  engine::AnimationCurve DashCurve;
  engine::AnimationCurve DashCurveInterpolationToNextState;
  ::BonusOrientationMethod BonusOrientationMethod = ::BonusOrientationMethod::None;
  float BonusOrientationSharpness = 10.0f;
  engine::Vector3 Gravity{0.0f, -30.0f, 0.0f};
  float InvulnerabilityDuration = 2.0f;
  engine::Ref<engine::ParticleSystem> DeathEffectTemplate;
  engine::Ref<engine::GameObject> DeathBodySplashEffectTemplate;
  bool ShowDeathEffect = false;
  engine::AnimationCurve AimEasingCurve;  // not read
  float AimEasingDuration = 0.5f;         // not read

  static engine::Ref<PlayerSharedSettings> Instance();

  // Copies the five values of "player_data". Members the text lacks count as 0, the record's defaults. Text that
  // is not valid JSON is logged as an error and changes nothing.
  void Fetch(std::string_view json);

  // Authoring aid: the JSON that "player_data" carries, built from the current values; returned and logged, as
  // there is no clipboard here.
  std::string CopyPlayerDataJSON() const;

 private:
  inline static engine::PerContext<engine::Ref<PlayerSharedSettings>> instance;
};
