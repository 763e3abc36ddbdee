#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "app/save/DynamicSaveDataObject.h"
#include "app/save/JsonFields.h"

namespace HalvernTools {

// What every container shares: its one subscription to the save record's pre-save event.
class DynamicSaveContainerBase {
 public:
  virtual ~DynamicSaveContainerBase() = default;

  // Once per container object: its Save() runs before every save of the record. A copy starts unsubscribed;
  // the subscription ends with the container.
  void TryInitialize();
  bool IsInitialized() const { return m_Initialized; }

  // Writes every entry that is live this run back into its text; the others keep their stored text.
  virtual void Save() = 0;

 protected:
  DynamicSaveContainerBase() = default;
  DynamicSaveContainerBase(const DynamicSaveContainerBase&) {}
  DynamicSaveContainerBase& operator=(const DynamicSaveContainerBase&) { return *this; }

 private:
  bool m_Initialized = false;
  std::shared_ptr<int> m_Life;
};

// A list of entries of base type T, each stored as its type's name and its own JSON text and rebuilt as its
// real type on first request.
template<class T>
class DynamicSaveContainerGeneric : public DynamicSaveContainerBase {
  static_assert(std::is_base_of_v<DynamicSaveDataObject, T>, "entries derive from DynamicSaveDataObject");

 public:
  std::vector<std::shared_ptr<T>> SaveDatas;

  DynamicSaveContainerGeneric() = default;
  DynamicSaveContainerGeneric(const DynamicSaveContainerGeneric& other)
      : DynamicSaveContainerBase(other), SaveDatas(CloneAll(other.SaveDatas)) {}
  DynamicSaveContainerGeneric& operator=(const DynamicSaveContainerGeneric& other) {
    if (this != &other) SaveDatas = CloneAll(other.SaveDatas);
    return *this;
  }

  // The one entry of exactly type D: the live one, the stored one rebuilt from its text, or a new one appended.
  // A stored text that is not a valid D throws to the caller.
  template<class D>
  std::shared_ptr<D> GetData() {
    static_assert(std::is_base_of_v<T, D>, "GetData: not an entry type of this container");
    TryInitialize();
    const std::size_t count = SaveDatas.size();
    for (std::size_t i = 0; i < count && i < SaveDatas.size(); ++i) {
      const std::shared_ptr<T>& entry = SaveDatas[i];
      if (!entry || entry->Type() != &DynamicSaveType::Of<D>()) continue;
      if (entry->IsLoaded()) return std::static_pointer_cast<D>(entry);
      auto data = std::make_shared<D>();
      data->FromJson(JsonFields::Parse(entry->jsonData.empty() ? std::string_view("{}") : entry->jsonData));
      // The entry stays under the name it was found by, whatever its own text says.
      data->typeName = entry->typeName;
      data->MarkLoaded();
      SaveDatas[i] = data;
      return data;
    }
    auto data = std::make_shared<D>();
    data->MarkLoaded();
    SaveDatas.push_back(data);
    return data;
  }

  void Save() override {
    for (const std::shared_ptr<T>& entry : SaveDatas) {
      if (entry && entry->IsLoaded()) entry->Save();
    }
  }

  // {"SaveDatas":[{"typeName":...,"jsonData":...}]}: every element as the base type only.
  JsonFields::Json ToJson() const {
    JsonFields::Json list = JsonFields::Json::array();
    for (const std::shared_ptr<T>& entry : SaveDatas) {
      if (entry) list.push_back(entry->BaseJson());
    }
    JsonFields::Json j = JsonFields::Json::object();
    j["SaveDatas"] = std::move(list);
    return j;
  }

  void FromJson(const JsonFields::Json& j) {
    const JsonFields::Json* list = JsonFields::Find(j, "SaveDatas");
    if (list == nullptr) return;
    if (!list->is_array()) throw JsonFields::ReadError("SaveDatas: not a list");
    std::vector<std::shared_ptr<T>> entries;
    entries.reserve(list->size());
    for (const JsonFields::Json& element : *list) {
      JsonFields::RequireObject(element, "SaveDatas");
      auto placeholder = std::make_shared<T>();
      placeholder->FromBaseJson(element);
      entries.push_back(std::move(placeholder));
    }
    SaveDatas = std::move(entries);
  }

 private:
  static std::vector<std::shared_ptr<T>> CloneAll(const std::vector<std::shared_ptr<T>>& list) {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(list.size());
    for (const std::shared_ptr<T>& entry : list) {
      out.push_back(entry ? std::static_pointer_cast<T>(entry->Clone()) : nullptr);
    }
    return out;
  }
};

}  // namespace HalvernTools
