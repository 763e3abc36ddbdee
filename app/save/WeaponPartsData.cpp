/*
 * Converts the two kinds of weapon part to and from JSON. Both directions go through the base
 * first and then handle the part's own fields under matching keys, so what one writes the other
 * can read.
 */
#include "app/save/WeaponPartsData.h"

#include "app/save/JsonFields.h"

namespace HalvernTools {

// Adds to the object the base returns rather than to a new one, so the base's entries stay beside
// the part's own.
JsonFields::Json Silencer::ToJson() const {
  JsonFields::Json j = WeaponPartDataBase::ToJson();
  j["name"] = name;
  j["price"] = price;
  j["silencerStrength"] = silencerStrength;
  j["skinID"] = skinID;
  j["metaData"] = JsonFields::StringList(metaData);
  return j;
}

void Silencer::FromJson(const JsonFields::Json& j) {
  WeaponPartDataBase::FromJson(j);
  JsonFields::Read(j, "name", name);
  JsonFields::Read(j, "price", price);
  JsonFields::Read(j, "silencerStrength", silencerStrength);
  JsonFields::Read(j, "skinID", skinID);
  JsonFields::Read(j, "metaData", metaData);
}

JsonFields::Json FlashLight::ToJson() const {
  JsonFields::Json j = WeaponPartDataBase::ToJson();
  j["name"] = name;
  j["price"] = price;
  j["flashStrength"] = flashStrength;
  j["metaData"] = JsonFields::StringList(metaData);
  return j;
}

void FlashLight::FromJson(const JsonFields::Json& j) {
  WeaponPartDataBase::FromJson(j);
  JsonFields::Read(j, "name", name);
  JsonFields::Read(j, "price", price);
  JsonFields::Read(j, "flashStrength", flashStrength);
  JsonFields::Read(j, "metaData", metaData);
}

}  // namespace HalvernTools
