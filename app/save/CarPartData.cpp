/*
 * Writes and reads the fields of two kinds of car part as JSON. Each method runs the base class's
 * version first and then handles its own fields. A key has to be spelled the same in both
 * directions, or the saved value is not found again on load.
 */
#include "app/save/CarPartData.h"

#include "app/save/JsonFields.h"

namespace HalvernTools {

JsonFields::Json Turbo::ToJson() const {
  JsonFields::Json j = CarPartDataBase::ToJson();
  j["price"] = price;
  j["name"] = name;
  j["metaData"] = JsonFields::StringList(metaData);
  return j;
}

void Turbo::FromJson(const JsonFields::Json& j) {
  CarPartDataBase::FromJson(j);
  JsonFields::Read(j, "price", price);
  JsonFields::Read(j, "name", name);
  JsonFields::Read(j, "metaData", metaData);
}

JsonFields::Json Camshaft::ToJson() const {
  JsonFields::Json j = CarPartDataBase::ToJson();
  j["price"] = price;
  j["name"] = name;
  j["strength"] = strength;
  j["metaData"] = JsonFields::StringList(metaData);
  return j;
}

void Camshaft::FromJson(const JsonFields::Json& j) {
  CarPartDataBase::FromJson(j);
  JsonFields::Read(j, "price", price);
  JsonFields::Read(j, "name", name);
  JsonFields::Read(j, "strength", strength);
  JsonFields::Read(j, "metaData", metaData);
}

}  // namespace HalvernTools
