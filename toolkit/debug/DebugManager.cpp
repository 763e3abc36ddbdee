/*
 * Holds the registry behind the debug menu: controls and values sit in separate maps under the
 * same keys, and the menu itself is created on demand. Values can be written and read with no menu
 * at all, while Show and Hide go through Controller and so create it if needed.
 */
#include "toolkit/debug/DebugManager.h"

#include <vector>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "toolkit/debug/DebugManagerScriptable.h"

namespace io::Quorbit::DebugManager {

using Initialization::DebugManagerScriptable;
using UI::DebugMenuController;
using UI::Base::DebugBase;

engine::Ref<DebugMenuController> DebugManager::Controller() {
  engine::Ref<DebugMenuController>& controller = *m_Controller;
  // A reference to a destroyed menu tests false, so the next call builds a new one.
  if (controller) return controller;

  engine::Ref<DebugManagerScriptable> settings = DebugManagerScriptable::Instance();
  if (!settings) throw std::runtime_error("DebugManager: no DebugManagerScriptable asset");
  if (!settings->DebugMenuTemplate) {
    throw std::runtime_error("DebugManager: DebugManagerScriptable has no DebugMenuTemplate");
  }
  controller = engine::Instantiate(settings->DebugMenuTemplate);
  engine::GameObject& menu = controller->gameObject();
  if (!menu.activeSelf()) {
    // A menu that starts hidden still has to be kept across loads and hear scene unloads from now on.
    menu.SetActive(true);
    menu.SetActive(false);
  }
  return controller;
}

void DebugManager::SetDebug(const std::string& key, DebugValue value) { (*m_DebugValues)[key] = std::move(value); }

DebugValue DebugManager::GetDebug(const std::string& key) {
  const DebugValue* value = FindValue(key);
  if (value == nullptr) throw std::out_of_range("DebugManager: no debug value for key " + key);
  return *value;
}

// The pointer leads into the map: other keys may come and go, but it dies when this key is erased.
const DebugValue* DebugManager::FindValue(const std::string& key) {
  const auto& values = *m_DebugValues;
  auto it = values.find(key);
  return it == values.end() ? nullptr : &it->second;
}

bool DebugManager::DestroyDebug(const std::string& key) {
  auto& controls = *m_DebugControls;
  auto it = controls.find(key);
  if (it == controls.end()) return false;
  // Copied before the erase, which destroys the map's own reference.
  const engine::Ref<DebugBase> control = it->second;
  controls.erase(it);
  m_DebugValues->erase(key);
  if (control) {
    // Reads the stored reference instead of calling Controller(), so removing a control never
    // creates a menu.
    if (*m_Controller) {
      (*m_Controller)->DestroyDebug(control);
    } else {
      engine::Destroy(&control->gameObject());
    }
  }
  return true;
}

void DebugManager::Show() { Controller()->gameObject().SetActive(true); }

void DebugManager::Hide() { Controller()->gameObject().SetActive(false); }

void DebugManager::DestroyDebugsOnSceneLoad() {
  // Keys are gathered first because DestroyDebug erases from the map being walked. Entries whose
  // control is already gone are included, so their values go too.
  std::vector<std::string> keys;
  for (const auto& [key, control] : *m_DebugControls) {
    if (!control || !control->GetDontDestroyOnLoad()) keys.push_back(key);
  }
  for (const std::string& key : keys) DestroyDebug(key);
}

engine::Ref<DebugBase> DebugManager::RegisteredControl(const std::string& key) {
  auto& controls = *m_DebugControls;
  auto it = controls.find(key);
  if (it == controls.end()) return {};
  if (!it->second) {
    controls.erase(it);
    return {};
  }
  return it->second;
}

void DebugManager::Register(const std::string& key, const engine::Ref<DebugBase>& control) {
  (*m_DebugControls)[key] = control;
}

}  // namespace io::Quorbit::DebugManager
