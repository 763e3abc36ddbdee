/*
 * Gathers the tuning values of the follow camera in one asset, found by its fixed name and cached
 * per context. It only stores numbers, curves and switches and computes nothing itself.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "toolkit/singletons/SerializedBases.h"

// The follow camera's framing, smoothing, zoom, knockback, dash and bobbing.
class CameraSharedSettings : public toolkit::SerializedAsset {
  ENGINE_TYPE(CameraSharedSettings, "CameraSharedSettings", toolkit::SerializedAsset)

 public:
  // Instance looks the asset up by this name, so renaming one without the other makes the lookup
  // miss.
  static constexpr std::string_view FILE_NAME = "CameraSharedSettings";
  static constexpr std::string_view MENU_NAME = "Camera";

  CameraSharedSettings() = default;

  float NormalFOV = 60.0f;
  float Rotation = 45.0f;
  float Distance = 5.0f;
  float Height = 10.0f;
  engine::Vector3 RotationOffset{0.0f, 0.0f, 0.0f};
  float PositionSmoothing = 10.0f;
  float RotationSmoothing = 5.0f;
  float predictionTime = 10.0f;
  float predictionSmoothing = 3.0f;
  float dynamicZoomHeight = 5.0f;
  float dynamicZoomOuterRange = 40.0f;
  float dynamicZoomInnerRange = 20.0f;
  // Stored as its own value, not as an offset: changing NormalFOV leaves this at 58, so the
  // default gap of 2 to 60 shifts.
  float KnockbackFOV = 58.0f;
  float KnockbackStateDuration = 0.2f;
  float KnockbackPositionDuration = 0.3f;
  float KnockbackPositionStrength = 0.4f;
  std::int32_t KnockbackPositionFrequency = 10;
  float KnockbackRotationDuration = 1.0f;
  float KnockbackRotationAngle = 1.0f;
  std::int32_t KnockbackRotationFrequency = 13;
  engine::AnimationCurve DashFOVCurve;
  engine::AnimationCurve DashFOVInterpolation;
  float DashStateDuration = 0.5f;
  float DashSmoothing = 20.0f;
  engine::Vector2 BobbingScale{0.1f, 0.05f};
  float BobbingRotationAngle = 0.5f;
  float BobbingFrequency = 2.0f;
  float BobbingFOVChange = 0.5f;
  // Both switches start off, so these features stay disabled until the asset or code turns them
  // on.
  bool UseDynamicZoomFeature = false;
  bool UseAimPanningFeature = false;
  float AimDistanceHelper = 5.0f;
  float AimHelperInertia = 0.2f;

  // Can return null while the asset is not found, so check the result before reading a value.
  static engine::Ref<CameraSharedSettings> Instance();

 private:
  inline static engine::PerContext<engine::Ref<CameraSharedSettings>> instance;
};
