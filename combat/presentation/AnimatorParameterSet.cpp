/*
 * Hands the animator on the same object to seven named parameters and hashes their names, so that
 * the setters need no string lookup. Awake has to run before a setter is used, since it supplies
 * both the hash and the animator.
 */
#include "combat/presentation/AnimatorParameterSet.h"

void AnimationStateData::SetUP(engine::Ref<engine::Animator> animator) {
  // Hashed from the name as it is now; a later change of animationName has no effect until SetUP
  // runs again.
  animationHash = engine::Animator::StringToHash(animationName);
  m_Animator = std::move(animator);
}

void AnimationStateData::SetBool(bool value) { m_Animator->SetBool(animationHash, value); }
void AnimationStateData::SetFloat(float value) { m_Animator->SetFloat(animationHash, value); }
void AnimationStateData::SetInt(int value) { m_Animator->SetInteger(animationHash, value); }
void AnimationStateData::SetTrigger() { m_Animator->SetTrigger(animationHash); }

void AnimatorParameterSet::Awake() {
  m_Animator = GetComponent<engine::Animator>();
  for (AnimationStateData* parameter :
       {&groundedParameter, &stableParameter, &verticalSpeedParameter, &planarSpeedParameter, &horizontalAxisParameter,
        &verticalAxisParameter, &heightParameter}) {
    parameter->SetUP(m_Animator);
  }
}
