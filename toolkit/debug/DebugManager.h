#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "toolkit/debug/DebugBase.h"
#include "toolkit/debug/DebugMenuController.h"
#include "toolkit/debug/DebugValue.h"

namespace io::Quorbit::DebugManager {

namespace UI::Base {
class DebugBase;
}

// The debug menu's registry: one control and one value per text key. Code creates controls at run time and polls
// the values by the same key; a key may have a value without a control.
class DebugManager {
 public:
  DebugManager() = delete;

  // The menu, made from the settings asset's template on first use and then kept. Throws std::runtime_error when
  // the settings asset or its menu template is missing.
  static engine::Ref<UI::DebugMenuController> Controller();

  static void SetDebug(const std::string& key, DebugValue value);
  static void SetDebug(const std::string& key, const char* value) { SetDebug(key, DebugValue(std::string(value))); }
  // The stored value. Throws std::out_of_range when the key has none.
  static DebugValue GetDebug(const std::string& key);
  // The stored value when it is a T, else T's default (false, 0, 0.0, empty text).
  template<class T>
  static T GetDebug(const std::string& key) {
    const auto& values = *m_DebugValues;
    auto it = values.find(key);
    return DebugValueAs<T>(it == values.end() ? nullptr : &it->second);
  }

  // The control of kind T for the key, its value reset to `defaultValue` (the widget keeps what it shows). A key
  // held by another kind throws std::invalid_argument "Debug type is not of type <full name of T>" and changes
  // nothing.
  template<class T>
  static engine::Ref<T> CreateDebug(const std::string& key, DebugValue defaultValue = {}) {
    static_assert(std::is_base_of_v<UI::Base::DebugBase, T>, "CreateDebug: T is a debug control kind");
    if (engine::Ref<UI::Base::DebugBase> existing = RegisteredControl(key)) {
      engine::Ref<T> same = existing.template As<T>();
      if (!same) throw std::invalid_argument("Debug type is not of type " + std::string(T::StaticFullTypeName()));
      SetDebug(key, std::move(defaultValue));
      return same;
    }
    SetDebug(key, std::move(defaultValue));
    engine::Ref<T> control = Controller()->template CreateDebug<T>();
    control->SetDebugKey(key);
    control->SetTitle(key);
    Register(key, control);
    return control;
  }

  // True when the key had a control: the control is destroyed and the key's control and value removed. Otherwise
  // false, and a stored value stays.
  static bool DestroyDebug(const std::string& key);

  static void Show();
  static void Hide();

  // Destroys every control not flagged to stay across scene loads.
  static void DestroyDebugsOnSceneLoad();

 private:
  friend class UI::Base::DebugBase;

  // Null when the key has no value.
  static const DebugValue* FindValue(const std::string& key);
  // The live control registered under the key; a destroyed one is dropped (its value stays).
  static engine::Ref<UI::Base::DebugBase> RegisteredControl(const std::string& key);
  static void Register(const std::string& key, const engine::Ref<UI::Base::DebugBase>& control);

  inline static engine::PerContext<engine::Ref<UI::DebugMenuController>> m_Controller;
  inline static engine::PerContext<std::map<std::string, engine::Ref<UI::Base::DebugBase>>> m_DebugControls;
  inline static engine::PerContext<std::map<std::string, DebugValue>> m_DebugValues;
};

}  // namespace io::Quorbit::DebugManager
