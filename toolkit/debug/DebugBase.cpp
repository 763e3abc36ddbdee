/*
 * Keeps a control's title and key, and passes its value to the shared store in DebugManager under
 * that key.
 */
#include "toolkit/debug/DebugBase.h"

#include "toolkit/debug/DebugManager.h"

namespace io::Quorbit::DebugManager::UI::Base {

DebugBase& DebugBase::SetTitle(const std::string& title) {
  TitleString = title;
  // TitleString is set even without a text widget, so the title is not lost.
  if (engine::Text* text = Title.TryGet()) text->text = title;
  return *this;
}

DebugBase& DebugBase::SetDebugKey(const std::string& key) {
  m_DebugKey = key;
  return *this;
}

DebugBase& DebugBase::SetDebugValue(const DebugValue& value) {
  // Only the store changes here; the widget is not touched.
  if (!m_DebugKey.empty()) DebugManager::SetDebug(m_DebugKey, value);
  return *this;
}

DebugBase& DebugBase::SetDontDestroyOnLoad(bool value) {
  m_DontDestroyOnLoad = value;
  return *this;
}

const DebugValue* DebugBase::StoredValue() const { return DebugManager::FindValue(m_DebugKey); }

}  // namespace io::Quorbit::DebugManager::UI::Base
