/*
 * Defines the car parts that can be saved and the container for them. Turbo and Camshaft both
 * derive from CarPartDataBase, the type the container is built on, and each overrides the JSON
 * pair to carry its own fields.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/save/DynamicSaveContainerGeneric.h"

namespace HalvernTools {

// Base of the car-part sample entries.
class CarPartDataBase : public DynamicSaveDataObject {
  HALVERN_DYNAMIC_SAVE_TYPE(CarPartDataBase, DynamicSaveDataObject)
};

class Turbo : public CarPartDataBase {
  HALVERN_DYNAMIC_SAVE_TYPE(Turbo, CarPartDataBase)

 public:
  // A field added here must also go into both ToJson and FromJson, or its value is lost between
  // runs.
  std::int32_t price = 0;
  std::string name;
  std::vector<std::string> metaData;

  JsonFields::Json ToJson() const override;
  void FromJson(const JsonFields::Json& j) override;
};

class Camshaft : public CarPartDataBase {
  HALVERN_DYNAMIC_SAVE_TYPE(Camshaft, CarPartDataBase)

 public:
  std::int32_t price = 0;
  std::string name;
  std::int32_t strength = 0;
  std::vector<std::string> metaData;

  JsonFields::Json ToJson() const override;
  void FromJson(const JsonFields::Json& j) override;
};

// The save record's container of car parts.
class CarPartData : public DynamicSaveContainerGeneric<CarPartDataBase> {};

}  // namespace HalvernTools
