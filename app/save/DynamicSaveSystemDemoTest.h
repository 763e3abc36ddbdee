#pragma once

#include "engine/core/Behaviour.h"

namespace HalvernTools {

// Scene buttons that read, change and save the sample entries of the save record.
class DynamicSaveSystemDemoTest : public engine::Behaviour {
  ENGINE_TYPE(DynamicSaveSystemDemoTest, "HalvernTools.DynamicSaveSystemDemoTest", engine::Behaviour)

 public:
  DynamicSaveSystemDemoTest() = default;

  void CarPartsData_PRINT_DATA();
  void CarPartsData_CHANGE_DATA();
  void WeaponPartsData_PRINT_DATA();
  void WeaponPartsData_CHANGE_DATA();
  void TEMP_SAVE_DATA();
};

}  // namespace HalvernTools
