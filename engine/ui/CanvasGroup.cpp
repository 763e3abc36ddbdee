/*
 * Works out the combined group settings for an object by walking from it up through its parents.
 * The three queries share WalkGroups and differ in what they gather: the flag queries stop at the
 * first false, while alpha multiplies all the way.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Calls fn on each enabled group from `go` outwards until fn returns false or a group ignores its parents.
template<class F>
void WalkGroups(const GameObject& go, F fn) {
  for (const GameObject* g = &go; g != nullptr;) {
    for (const Ref<CanvasGroup>& group : g->GetComponents<CanvasGroup>()) {
      const CanvasGroup* cg = group.TryGet();
      if (cg == nullptr || !cg->enabled()) continue;
      // fn runs before the ignore test, so a group that ignores its parents still counts itself.
      if (!fn(*cg) || cg->ignoreParentGroups) return;
    }
    Ref<Transform> parent = g->transform().parent();
    g = parent ? &parent->gameObject() : nullptr;
  }
}

}  // namespace

bool CanvasGroup::AllowsInteraction(const GameObject& go) {
  bool allowed = true;
  WalkGroups(go, [&](const CanvasGroup& g) {
    allowed = g.interactable;
    return allowed;
  });
  return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& go) {
  bool allowed = true;
  WalkGroups(go, [&](const CanvasGroup& g) {
    allowed = g.blocksRaycasts;
    return allowed;
  });
  return allowed;
}

float CanvasGroup::EffectiveAlpha(const GameObject& go) {
  float alpha = 1.0f;
  WalkGroups(go, [&](const CanvasGroup& g) {
    // Two nested groups at 0.5 give 0.25.
    alpha *= g.alpha;
    return true;
  });
  return alpha;
}

}  // namespace engine
