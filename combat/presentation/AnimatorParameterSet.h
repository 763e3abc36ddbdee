/*
 * Pairs animator parameter names with their hashes and an animator handle, so that motion values
 * can be written by hash through small setters once Awake has bound them.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// One named animator parameter, hashed once.
struct AnimationStateData {
  // Has to be filled in before Awake, which hashes it, and must match the parameter's name in the
  // animator.
  std::string animationName;
  std::int32_t animationHash = 0;
  engine::Ref<engine::Animator> m_Animator;

  // Comes before the setters, which dereference m_Animator without a test.
  void SetUP(engine::Ref<engine::Animator> animator);
  void SetBool(bool value);
  void SetFloat(float value);
  void SetInt(int value);
  void SetTrigger();
};

// A generic binding of the motion parameters of its object's animator.
class AnimatorParameterSet : public engine::Behaviour {
  ENGINE_TYPE(AnimatorParameterSet, "Tarnvale.Gameplay.AnimatorParameterSet", engine::Behaviour)

 public:
  AnimatorParameterSet() = default;

  // Awake copies this handle into the parameters; replacing it later does not rebind them.
  engine::Ref<engine::Animator> m_Animator;
  AnimationStateData groundedParameter;
  AnimationStateData stableParameter;
  AnimationStateData verticalSpeedParameter;
  AnimationStateData planarSpeedParameter;
  AnimationStateData horizontalAxisParameter;
  AnimationStateData verticalAxisParameter;
  AnimationStateData heightParameter;

  void Awake() override;
};
