/*
 * Reads, changes and saves four sample entries through the shared save record. The print and
 * change methods fetch entries with GetData, which returns the live object or creates it, so
 * printing can add entries too. Changes are made in place on those shared objects and reach the
 * preferences only when the record is saved.
 */
#include "app/save/DynamicSaveSystemDemoTest.h"

#include "app/save/CarPartData.h"
#include "app/save/SaveDataManager.h"
#include "app/save/WeaponPartsData.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"

namespace HalvernTools {

void DynamicSaveSystemDemoTest::CarPartsData_PRINT_DATA() {
  CarPartData& parts = SaveDataManager::SaveData().CarPartsData;
  auto turbo = parts.GetData<Turbo>();
  auto camshaft = parts.GetData<Camshaft>();
  engine::Log::Info("{0}", turbo->price);
  engine::Log::Info("{0}", camshaft->price);
  engine::Log::Info("{0}", camshaft->strength);
}

void DynamicSaveSystemDemoTest::CarPartsData_CHANGE_DATA() {
  CarPartData& parts = SaveDataManager::SaveData().CarPartsData;
  auto turbo = parts.GetData<Turbo>();
  auto camshaft = parts.GetData<Camshaft>();
  // metaData grows by one text on every call, while the numbers below are replaced.
  turbo->metaData.push_back("Halvern");
  turbo->price = engine::Random::Range(1000, 2000);
  camshaft->metaData.push_back("Lol");
  camshaft->price = engine::Random::Range(10, 50);
  camshaft->strength = engine::Random::Range(800, 900);
  engine::Log::Info("{0}", turbo->price);
  engine::Log::Info("{0}", camshaft->price);
  engine::Log::Info("{0}", camshaft->strength);
}

void DynamicSaveSystemDemoTest::WeaponPartsData_PRINT_DATA() {
  WeaponPartsData& parts = SaveDataManager::SaveData().WeaponPartsData;
  auto silencer = parts.GetData<Silencer>();
  auto flashLight = parts.GetData<FlashLight>();
  engine::Log::Info("{0}", silencer->silencerStrength);
  engine::Log::Info("{0}", flashLight->flashStrength);
}

void DynamicSaveSystemDemoTest::WeaponPartsData_CHANGE_DATA() {
  WeaponPartsData& parts = SaveDataManager::SaveData().WeaponPartsData;
  auto silencer = parts.GetData<Silencer>();
  auto flashLight = parts.GetData<FlashLight>();
  // Changing the live object is enough: its container rewrites the entry's text in the pre-save
  // step.
  silencer->silencerStrength = static_cast<float>(engine::Random::Range(100, 1000));
  flashLight->flashStrength = static_cast<float>(engine::Random::Range(100, 1000));
  engine::Log::Info("{0}", silencer->silencerStrength);
  engine::Log::Info("{0}", flashLight->flashStrength);
}

// Save() raises OnPreSave before it writes the record, which is when edited entries become text.
void DynamicSaveSystemDemoTest::TEMP_SAVE_DATA() { SaveDataManager::Instance()->Save(); }

}  // namespace HalvernTools
