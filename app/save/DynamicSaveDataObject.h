#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "app/save/JsonFieldsFwd.h"

namespace HalvernTools {

class DynamicSaveDataObject;

// A known entry type: its full name and how to make it. Names resolve only against the closed list of entry types
// in DynamicSaveDataObject.cpp, so a stored text can never make the game build anything else; a new entry type
// must be added there.
struct DynamicSaveType {
  std::string_view fullName;
  const std::type_info* type = nullptr;

  // Null for an empty or unknown name.
  static const DynamicSaveType* Find(std::string_view fullName);

  template<class D>
  static const DynamicSaveType& Of() {
    static const DynamicSaveType info{D::StaticFullTypeName, &typeid(D)};
    return info;
  }
};

// Declares an entry type's full name (namespace, a point, its name), the constructor that stores it, and its copy.
#define HALVERN_DYNAMIC_SAVE_TYPE(Name, Base)                                                         \
 public:                                                                                             \
  static constexpr std::string_view StaticFullTypeName = "HalvernTools." #Name;                      \
  Name() : Base(StaticFullTypeName) {}                                                               \
  std::shared_ptr<::HalvernTools::DynamicSaveDataObject> Clone() const override {                    \
    return std::make_shared<Name>(*this);                                                            \
  }                                                                                                  \
                                                                                                     \
 protected:                                                                                          \
  explicit Name(std::string_view fullName) : Base(fullName) {}                                       \
                                                                                                     \
 private:

// Base of every dynamic save entry: its type's full name and its own JSON text, plus run-time state.
class DynamicSaveDataObject {
 public:
  static constexpr std::string_view StaticFullTypeName = "HalvernTools.DynamicSaveDataObject";

  DynamicSaveDataObject() : DynamicSaveDataObject(StaticFullTypeName) {}
  virtual ~DynamicSaveDataObject() = default;

  std::string typeName;
  std::string jsonData;

  bool IsLoaded() const { return m_IsLoaded; }
  void MarkLoaded() { m_IsLoaded = true; }
  // The type `typeName` names, cached once found; null when it names none.
  const DynamicSaveType* Type() const;

  // Rewrites jsonData with the JSON of the whole object (which holds an empty jsonData of its own).
  virtual void Save();

  virtual std::shared_ptr<DynamicSaveDataObject> Clone() const {
    return std::shared_ptr<DynamicSaveDataObject>(new DynamicSaveDataObject(*this));
  }

  // The whole object: typeName, jsonData, then each subclass's fields in declared order.
  virtual JsonFields::Json ToJson() const;
  // Missing keys keep their values; a wrongly typed one throws.
  virtual void FromJson(const JsonFields::Json& j);

  // Only typeName and jsonData: how a container stores every element.
  JsonFields::Json BaseJson() const;
  void FromBaseJson(const JsonFields::Json& j);

 protected:
  explicit DynamicSaveDataObject(std::string_view fullName) : typeName(fullName) {}
  DynamicSaveDataObject(const DynamicSaveDataObject&) = default;
  DynamicSaveDataObject& operator=(const DynamicSaveDataObject&) = default;

 private:
  bool m_IsLoaded = false;
  mutable const DynamicSaveType* m_Type = nullptr;
};

}  // namespace HalvernTools
