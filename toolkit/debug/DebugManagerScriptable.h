/*
 * Holds the templates behind the debug menu as one shared settings object, which
 * DebugMenuController reads through Instance() each time it makes a control.
 */
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "toolkit/debug/DebugBase.h"
#include "toolkit/debug/DebugMenuController.h"
#include "toolkit/singletons/SingletonScriptable.h"

namespace io::Quorbit::DebugManager::Initialization {

// The debug menu's settings asset: the menu template and one template per control kind.
class DebugManagerScriptable
    : public IO::Quorbit::Library::Singleton::SingletonScriptable<DebugManagerScriptable> {
  ENGINE_TYPE(DebugManagerScriptable, "io.Quorbit.DebugManager.Initialization.DebugManagerScriptable",
              IO::Quorbit::Library::Singleton::SingletonScriptable<DebugManagerScriptable>)

 public:
  DebugManagerScriptable() = default;
  DebugManagerScriptable(const DebugManagerScriptable&) = default;

  engine::Ref<UI::DebugMenuController> DebugMenuTemplate;
  // Order matters: the first entry that casts to the requested type wins, so a derived control
  // listed early also answers requests for its base.
  std::vector<engine::Ref<UI::Base::DebugBase>> DebugControls;
};

}  // namespace io::Quorbit::DebugManager::Initialization
