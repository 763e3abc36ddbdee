/*
 * Turns a container's entries into a JSON list under one key and back, and hooks Save to the save
 * manager's OnPreSave event. Entries are reached through VisitEntries and ReplaceEntries as
 * DynamicSaveDataObject, so this code does not need their concrete type.
 */
#include "app/save/DynamicSaveContainerGeneric.h"

#include "app/save/JsonFields.h"
#include "app/save/SaveDataManager.h"

namespace HalvernTools {

void DynamicSaveContainerBase::TryInitialize() {
  // Repeated calls stop here, so Save is not subscribed a second time.
  if (m_Initialized) return;
  m_Initialized = true;
  // The subscription lives as long as this container object, which a record copy or replacement may end.
  m_Life = std::make_shared<int>(0);
  SaveDataManager::OnPreSave->Subscribe(std::weak_ptr<const void>(m_Life), [this] { Save(); });
}

JsonFields::Json DynamicSaveContainerBase::ToJson() const {
  JsonFields::Json list = JsonFields::Json::array();
  VisitEntries([&list](const DynamicSaveDataObject& entry) { list.push_back(entry.BaseJson()); });
  JsonFields::Json j = JsonFields::Json::object();
  j["SaveDatas"] = std::move(list);
  return j;
}

void DynamicSaveContainerBase::FromJson(const JsonFields::Json& j) {
  const JsonFields::Json* list = JsonFields::Find(j, "SaveDatas");
  if (list == nullptr) return;
  // Checked before ReplaceEntries, so a value of the wrong type leaves the entries as they were,
  // as a missing key does.
  if (!list->is_array()) throw JsonFields::ReadError("SaveDatas: not a list");
  ReplaceEntries(list->size(), [list](DynamicSaveDataObject& entry, std::size_t index) {
    const JsonFields::Json& element = (*list)[index];
    JsonFields::RequireObject(element, "SaveDatas");
    entry.FromBaseJson(element);
  });
}

void DynamicSaveContainerBase::LoadEntry(DynamicSaveDataObject& data, const std::string& text) {
  // Empty text is not valid JSON, so an empty object is parsed in its place.
  data.FromJson(JsonFields::Parse(text.empty() ? std::string_view("{}") : std::string_view(text)));
}

}  // namespace HalvernTools
