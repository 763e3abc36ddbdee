/*
 * Matches stored type names with known entry types and converts an entry's two base fields to JSON
 * and back. Containers compare the pointer from Type() to find an entry. They call Save() on live
 * ones, which puts the whole object's text into jsonData.
 */
#include "app/save/DynamicSaveDataObject.h"

#include <array>

#include "app/save/CarPartData.h"
#include "app/save/JsonFields.h"
#include "app/save/WeaponPartsData.h"

namespace HalvernTools {

const DynamicSaveType* DynamicSaveType::Find(std::string_view fullName) {
  if (fullName.empty()) return nullptr;
  // The closed list of entry types a stored name may resolve to.
  static const std::array<const DynamicSaveType*, 7> known{
      &Of<DynamicSaveDataObject>(), &Of<CarPartDataBase>(),    &Of<Turbo>(),      &Of<Camshaft>(),
      &Of<WeaponPartDataBase>(),    &Of<Silencer>(),           &Of<FlashLight>(),
  };
  for (const DynamicSaveType* t : known) {
    if (t->fullName == fullName) return t;
  }
  return nullptr;
}

const DynamicSaveType* DynamicSaveDataObject::Type() const {
  // A name that finds nothing is looked up again on the next call; a found type stays, even if
  // typeName changes later.
  if (m_Type == nullptr) m_Type = DynamicSaveType::Find(typeName);
  return m_Type;
}

void DynamicSaveDataObject::Save() {
  // ToJson() writes jsonData as well, so without clearing, each save would nest the previous text
  // inside the new one.
  jsonData.clear();
  jsonData = JsonFields::Dump(ToJson());
}

JsonFields::Json DynamicSaveDataObject::ToJson() const { return BaseJson(); }

void DynamicSaveDataObject::FromJson(const JsonFields::Json& j) { FromBaseJson(j); }

JsonFields::Json DynamicSaveDataObject::BaseJson() const {
  JsonFields::Json j = JsonFields::Json::object();
  j["typeName"] = typeName;
  j["jsonData"] = jsonData;
  return j;
}

void DynamicSaveDataObject::FromBaseJson(const JsonFields::Json& j) {
  JsonFields::Read(j, "typeName", typeName);
  JsonFields::Read(j, "jsonData", jsonData);
}

}  // namespace HalvernTools
