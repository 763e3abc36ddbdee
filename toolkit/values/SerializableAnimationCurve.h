#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/AnimationCurve.h"

namespace Tarnvale::Gameplay {

// Plain copy of an animation curve in the form the remote configuration carries as JSON.
class SerializableAnimationCurve {
 public:
  class SerializableKeyframe {
   public:
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    std::int32_t tangentMode = 0;
    float time = 0.0f;
    float value = 0.0f;
  };

  std::vector<SerializableKeyframe> m_Keys;
  std::string postWrapMode;
  std::string preWrapMode;

  SerializableAnimationCurve() = default;
  explicit SerializableAnimationCurve(const engine::AnimationCurve& curve);

  // Keys in array order; tangent modes are not carried over and the keys are unweighted with weights of 0.
  engine::AnimationCurve ToCurve() const;

  // Unknown or empty names read as Default (0). Names are compared exactly.
  static engine::WrapMode GetWrapMode(std::string_view mode);
  // 1 is always "Clamp"; values other than 1, 2, 4 and 8 are "Default".
  static std::string GetWrapModeAsString(engine::WrapMode mode);

  // Members "m_Keys", "postWrapMode", "preWrapMode" in that order.
  std::string ToJson() const;
  // Missing or mistyped members keep their defaults (the text comes from outside). Text that is not a JSON
  // object throws std::invalid_argument.
  static SerializableAnimationCurve FromJson(std::string_view json);
};

void to_json(nlohmann::json& j, const SerializableAnimationCurve& curve);
void from_json(const nlohmann::json& j, SerializableAnimationCurve& curve);
void to_json(nlohmann::ordered_json& j, const SerializableAnimationCurve& curve);
void from_json(const nlohmann::ordered_json& j, SerializableAnimationCurve& curve);

}  // namespace Tarnvale::Gameplay
