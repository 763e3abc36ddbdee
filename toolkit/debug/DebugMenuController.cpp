/*
 * Builds debug controls from the settings asset's templates and keeps the list of those made,
 * m_DebugControls, in step with the order on screen. Each creation appends to that list and then
 * sorts it. Scene unloads are passed on to DebugManager for as long as the controller lives.
 */
#include "toolkit/debug/DebugMenuController.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneManager.h"
#include "toolkit/debug/DebugManager.h"
#include "toolkit/debug/DebugManagerScriptable.h"

namespace io::Quorbit::DebugManager::UI {

using Base::DebugBase;
using Initialization::DebugManagerScriptable;

// The subscription made here is withdrawn in OnDestroy with the same owner and method, so the
// scene event does not call a controller that is gone.
void DebugMenuController::Awake() {
  engine::DontDestroyOnLoad(&gameObject());
  engine::SceneManager::sceneUnloaded().Subscribe(this, &DebugMenuController::OnSceneUnloaded);
}

void DebugMenuController::OnDestroy() {
  engine::SceneManager::sceneUnloaded().Unsubscribe(this, &DebugMenuController::OnSceneUnloaded);
}

void DebugMenuController::OnSceneUnloaded(engine::Scene /*scene*/) { DebugManager::DestroyDebugsOnSceneLoad(); }

engine::Ref<DebugBase> DebugMenuController::CreateFromTemplate(const std::function<bool(const DebugBase&)>& isKind,
                                                               std::string_view kindName) {
  engine::Ref<DebugBase> found;
  if (engine::Ref<DebugManagerScriptable> settings = DebugManagerScriptable::Instance()) {
    for (const engine::Ref<DebugBase>& candidate : settings->DebugControls) {
      // Empty or destroyed template slots give a null pointer here and are passed over.
      if (const DebugBase* c = candidate.TryGet(); c != nullptr && isKind(*c)) {
        found = candidate;
        break;
      }
    }
  }
  // Reached both when there is no settings asset and when none of its templates match.
  if (!found) {
    throw std::invalid_argument("DebugMenuController: no debug control template of type " + std::string(kindName));
  }

  // Without a parent set in the template the controls still belong to the menu.
  engine::Ref<engine::Transform> parent = ControlsParent ? ControlsParent : engine::Ref<engine::Transform>(transform());
  engine::Ref<DebugBase> control = engine::Instantiate(found, parent);
  m_DebugControls.push_back(control);
  HandleSorting();
  return control;
}

void DebugMenuController::DestroyDebug(const engine::Ref<DebugBase>& control) {
  if (control) engine::Destroy(&control->gameObject());
  std::erase(m_DebugControls, control);
}

void DebugMenuController::HandleSorting() {
  if (!SortByControlType) return;
  // Has to come before the sort, since the comparator and the loop below dereference every entry.
  std::erase_if(m_DebugControls, [](const engine::Ref<DebugBase>& c) { return !c; });
  // Stable, so controls of one type keep their creation order: types B, A, B become A, first B,
  // second B, with sibling indices 0, 1 and 2.
  std::stable_sort(m_DebugControls.begin(), m_DebugControls.end(),
                   [](const engine::Ref<DebugBase>& a, const engine::Ref<DebugBase>& b) {
                     return a->TypeName() < b->TypeName();
                   });
  for (std::size_t i = 0; i < m_DebugControls.size(); ++i) {
    m_DebugControls[i]->transform().SetSiblingIndex(static_cast<int>(i));
  }
}

}  // namespace io::Quorbit::DebugManager::UI
