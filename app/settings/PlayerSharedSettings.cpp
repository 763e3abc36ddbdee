/*
 * Holds the shared movement settings and exchanges five of them with JSON through
 * PlayerBalanceData; the curves are set in the constructor and take no part in that.
 */
#include "app/settings/PlayerSharedSettings.h"

#include <exception>

#include "app/settings/FixedNameAsset.h"
#include "engine/core/Log.h"

PlayerSharedSettings::PlayerSharedSettings()
    : KnockbackCurve({engine::Keyframe(0.0f, 1.0f), engine::Keyframe(1.0f, 0.1f)}),
      DashCurve({engine::Keyframe(0.0f, 1.0f), engine::Keyframe(1.0f, 0.1f)}),
      DashCurveInterpolationToNextState(
          {engine::Keyframe(0.0f, 0.0f), engine::Keyframe(0.8f, 0.0f), engine::Keyframe(1.0f, 1.0f)}) {}

engine::Ref<PlayerSharedSettings> PlayerSharedSettings::Instance() { return LoadFixedNameAsset(instance); }

void PlayerSharedSettings::Fetch(std::string_view json) {
  // Parsing into a local keeps the current settings when the text is rejected. Accepted text
  // replaces all five: {"Speed":5} sets the other four to 0.
  PlayerBalanceData data;
  try {
    data = PlayerBalanceData::FromJson(json);
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
    return;
  }
  MaxStableMoveSpeed = data.Speed;
  MoveSpeedWhileAiming = data.SpeedWhileAiming;
  MoveSpeedDecreaseSpeed = data.SpeedDecrease;
  MoveSpeedIncreaseSpeed = data.SpeedIncrease;
  DashCooldown = data.DashCooldown;
}

std::string PlayerSharedSettings::CopyPlayerDataJSON() const {
  // All five arguments are floats, so the compiler will not notice a swapped pair; keep the
  // constructor's order.
  const PlayerBalanceData data(MaxStableMoveSpeed, MoveSpeedWhileAiming, MoveSpeedDecreaseSpeed,
                               MoveSpeedIncreaseSpeed, DashCooldown);
  std::string json = data.ToJson();
  engine::Log::Info(json);
  return json;
}
