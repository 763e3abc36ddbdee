#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "app/save/DynamicSaveDataObject.h"
#include "app/save/JsonFieldsFwd.h"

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

  // {"SaveDatas":[{"typeName":...,"jsonData":...}]}: every element as the base type only.
  JsonFields::Json ToJson() const;
  // Replaces the entries with the stored list, each as a placeholder of the base type; a text without the list
  // keeps them. A malformed list throws and keeps them too.
  void FromJson(const JsonFields::Json& j);

 protected:
  DynamicSaveContainerBase() = default;
  DynamicSaveContainerBase(const DynamicSaveContainerBase&) {}
  DynamicSaveContainerBase& operator=(const DynamicSaveContainerBase&) { return *this; }

  // The typed container's side of the JSON work, which stays out of line: its entries in order (null ones skipped),
  // and a new list of `count` fresh base-type entries, each filled by `fill` before the list replaces the old one.
  using EntryFill = std::function<void(DynamicSaveDataObject& entry, std::size_t index)>;
  virtual void VisitEntries(const std::function<void(const DynamicSaveDataObject&)>& visit) const = 0;
  virtual void ReplaceEntries(std::size_t count, const EntryFill& fill) = 0;
  // Fills `data` from a stored text; an empty text reads as {}.
  static void LoadEntry(DynamicSaveDataObject& data, const std::string& text);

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
      LoadEntry(*data, entry->jsonData);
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

 protected:
  void VisitEntries(const std::function<void(const DynamicSaveDataObject&)>& visit) const override {
    for (const std::shared_ptr<T>& entry : SaveDatas) {
      if (entry) visit(*entry);
    }
  }

  void ReplaceEntries(std::size_t count, const EntryFill& fill) override {
    std::vector<std::shared_ptr<T>> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      auto placeholder = std::make_shared<T>();
      fill(*placeholder, i);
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
