/*
 * Declares the weapon parts a save record can hold: a common base, two concrete kinds that
 * override both JSON directions, and a container typed on the base so that one list serves either
 * kind.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/save/DynamicSaveContainerGeneric.h"

namespace HalvernTools {

// Base of the weapon-part sample entries.
class WeaponPartDataBase : public DynamicSaveDataObject {
  HALVERN_DYNAMIC_SAVE_TYPE(WeaponPartDataBase, DynamicSaveDataObject)
};

class Silencer : public WeaponPartDataBase {
  HALVERN_DYNAMIC_SAVE_TYPE(Silencer, WeaponPartDataBase)

 public:
  std::string name;
  std::int32_t price = 0;
  float silencerStrength = 0.0f;
  std::string skinID;
  std::vector<std::string> metaData;

  // Both overrides name each field by hand, so a field added above stays out of the save until it
  // is added to the two of them.
  JsonFields::Json ToJson() const override;
  void FromJson(const JsonFields::Json& j) override;
};

class FlashLight : public WeaponPartDataBase {
  HALVERN_DYNAMIC_SAVE_TYPE(FlashLight, WeaponPartDataBase)

 public:
  std::string name;
  std::int32_t price = 0;
  float flashStrength = 0.0f;
  std::vector<std::string> metaData;

  JsonFields::Json ToJson() const override;
  void FromJson(const JsonFields::Json& j) override;
};

// The save record's container of weapon parts.
class WeaponPartsData : public DynamicSaveContainerGeneric<WeaponPartDataBase> {};

}  // namespace HalvernTools
