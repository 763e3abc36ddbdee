#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "toolkit/debug/DebugBase.h"

namespace io::Quorbit::DebugManager::UI {

// The debug menu: makes controls from the templates of the debug settings asset under ControlsParent and keeps
// them ordered by kind. It lives across scene loads and drops the controls that do not when a scene unloads.
class DebugMenuController : public engine::Behaviour {
  ENGINE_TYPE(DebugMenuController, "io.Quorbit.DebugManager.UI.DebugMenuController", engine::Behaviour)

 public:
  DebugMenuController() = default;
  DebugMenuController(const DebugMenuController&) = default;

  engine::Ref<engine::Transform> ControlsParent;
  bool SortByControlType = true;

  // A copy of the first control template that is a T. Throws std::invalid_argument when there is none.
  template<class T>
  engine::Ref<T> CreateDebug() {
    engine::Ref<Base::DebugBase> control = CreateFromTemplate(
        [](const Base::DebugBase& candidate) { return dynamic_cast<const T*>(&candidate) != nullptr; },
        T::StaticFullTypeName());
    return control.template As<T>();
  }
  void DestroyDebug(const engine::Ref<Base::DebugBase>& control);

  // The controls in their current order.
  const std::vector<engine::Ref<Base::DebugBase>>& Controls() const { return m_DebugControls; }

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Ref<Base::DebugBase> CreateFromTemplate(const std::function<bool(const Base::DebugBase&)>& isKind,
                                                  std::string_view kindName);
  void HandleSorting();
  void OnSceneUnloaded(engine::Scene scene);

  std::vector<engine::Ref<Base::DebugBase>> m_DebugControls;
};

}  // namespace io::Quorbit::DebugManager::UI
