#include "app/save/DynamicSaveContainerGeneric.h"

#include "app/save/SaveDataManager.h"

namespace HalvernTools {

void DynamicSaveContainerBase::TryInitialize() {
  if (m_Initialized) return;
  m_Initialized = true;
  // The subscription lives as long as this container object, which a record copy or replacement may end.
  m_Life = std::make_shared<int>(0);
  SaveDataManager::OnPreSave->Subscribe(std::weak_ptr<const void>(m_Life), [this] { Save(); });
}

}  // namespace HalvernTools
