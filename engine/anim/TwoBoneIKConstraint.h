#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

// Bones and goals of a two-bone reach (an arm to a hand target). Headless runs keep the data and the weight;
// no pose is solved.
struct TwoBoneIKConstraintData {
  Ref<Transform> root;
  Ref<Transform> mid;
  Ref<Transform> tip;
  Ref<Transform> target;
  Ref<Transform> hint;
  float targetPositionWeight = 1.0f;
  float targetRotationWeight = 1.0f;
  float hintWeight = 1.0f;
};

class TwoBoneIKConstraint : public Behaviour {
  ENGINE_TYPE(TwoBoneIKConstraint, "Engine.TwoBoneIKConstraint", Behaviour)

 public:
  TwoBoneIKConstraint() = default;

  float weight() const { return weight_; }
  // Clamped to 0..1; NaN is ignored.
  void SetWeight(float weight);

  TwoBoneIKConstraintData data;

 private:
  float weight_ = 1.0f;
};

}  // namespace engine
