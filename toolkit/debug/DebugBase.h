#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "toolkit/debug/DebugValue.h"

namespace io::Quorbit::DebugManager::UI::Base {

// One control of the debug menu, bound to a key of the debug store. Setters return the control so calls chain.
class DebugBase : public engine::Behaviour {
  ENGINE_TYPE_INFO(DebugBase, "io.Quorbit.DebugManager.UI.Base.DebugBase", engine::Behaviour)

 public:
  // The title last set.
  std::string TitleString;
  engine::Ref<engine::Text> Title;

  virtual DebugBase& SetTitle(const std::string& title);
  virtual DebugBase& SetDebugKey(const std::string& key);
  // Stores the value under the key; nothing while the key is empty.
  virtual DebugBase& SetDebugValue(const DebugValue& value);
  // The stored value when it is a T, else T's default.
  template<class T>
  T GetDebugValue() const {
    return DebugValueAs<T>(StoredValue());
  }

  DebugBase& SetDontDestroyOnLoad(bool value);
  bool GetDontDestroyOnLoad() const { return m_DontDestroyOnLoad; }
  const std::string& GetDebugKey() const { return m_DebugKey; }

 protected:
  DebugBase() = default;
  DebugBase(const DebugBase&) = default;

 private:
  // Null when the key has no value (or is empty).
  const DebugValue* StoredValue() const;

  bool m_DontDestroyOnLoad = false;
  std::string m_DebugKey;
};

}  // namespace io::Quorbit::DebugManager::UI::Base
