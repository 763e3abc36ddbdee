#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

class GameObject;

// Alpha, interaction and raycast blocking for an object and everything below it. Groups combine down the hierarchy
// (alphas multiply, a false flag wins) up to a group that ignores its parents.
class CanvasGroup : public Behaviour {
  ENGINE_TYPE(CanvasGroup, "Engine.CanvasGroup", Behaviour)

 public:
  CanvasGroup() = default;
  CanvasGroup(const CanvasGroup& other) = default;

  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The combined values for `go` from the enabled groups on it and above it.
  static bool AllowsInteraction(const GameObject& go);
  static bool AllowsRaycasts(const GameObject& go);
  static float EffectiveAlpha(const GameObject& go);
};

}  // namespace engine
