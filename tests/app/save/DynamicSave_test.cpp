/*
 * Checks containers that keep one save entry per type, each stored as a type name plus the
 * object's own JSON packed into a string. Text put into the preferences becomes part of the record
 * on first access; GetData then turns a stored entry into a live object or adds a new one, and
 * Save writes live objects back to text. Entries that nobody requests stay as text, which lets
 * unknown types survive a load and save. Stored text has to be set before the record is first
 * read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/save/CarPartData.h"
#include "app/save/DynamicSaveContainerGlobal.h"
#include "app/save/DynamicSaveSystemDemoTest.h"
#include "app/save/JsonFields.h"
#include "app/save/SaveDataManager.h"
#include "app/save/WeaponPartsData.h"
#include "engine/core/GameObject.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"

namespace dynamic_save_test {

using HalvernTools::Camshaft;
using HalvernTools::CarPartData;
using HalvernTools::FlashLight;
using HalvernTools::Silencer;
using HalvernTools::Turbo;

// The object is JSON inside a JSON string, hence the escaped quotes. Tests compare this text
// literally, so key order and spacing matter.
const std::string kStoredCamshaft =
    R"({"typeName":"HalvernTools.Camshaft","jsonData":"{\"typeName\":\"HalvernTools.Camshaft\",\"jsonData\":\"\",\"price\":12,\"name\":\"cam\",\"strength\":850,\"metaData\":[\"Lol\"]}"})";

class DynamicSaveTest : public test_support::ContextFixture {
 protected:
  // The record as the game holds it, with the given container text for CarPartsData.
  void StoreCarParts(const std::string& containerText) {
    // Must run before the first call of Parts(), since the record is read from the preferences
    // once and later changes to the text would not be seen.
    ctx.GetPrefs().SetString("SaveData", R"({"CarPartsData":)" + containerText + "}");
  }
  CarPartData& Parts() { return SaveDataManager::SaveData().CarPartsData; }
  void Save() { SaveDataManager::Instance()->Save(); }
};

TEST_F(DynamicSaveTest, ANewEntryIsMadeOnceAndStoredAsItsWholeObject) {
  std::shared_ptr<Turbo> turbo = Parts().GetData<Turbo>();
  EXPECT_EQ(turbo->price, 0);
  EXPECT_TRUE(turbo->name.empty());
  EXPECT_TRUE(turbo->metaData.empty());
  EXPECT_EQ(turbo->typeName, "HalvernTools.Turbo");
  // A repeated request returns the same object, so a change made through one pointer is seen by
  // later callers.
  EXPECT_EQ(Parts().GetData<Turbo>(), turbo);

  turbo->price = 1500;
  turbo->metaData.push_back("Halvern");
  // Saving brings the entry's jsonData up to date with the live object, so it has to come before
  // the text is compared.
  Save();
  EXPECT_EQ(Parts().ToJson().dump(),
            R"({"SaveDatas":[{"typeName":"HalvernTools.Turbo","jsonData":"{\"typeName\":\"HalvernTools.Turbo\",)"
            R"(\"jsonData\":\"\",\"price\":1500,\"name\":\"\",\"metaData\":[\"Halvern\"]}"}]})");
}

TEST_F(DynamicSaveTest, AChangeSurvivesARestart) {
  Parts().GetData<Turbo>()->price = 1234;
  Save();
  const std::string stored = ctx.GetPrefs().GetString("SaveData");

  // A new context stands for the next run of the game. Just the stored text is carried over, so
  // the price can come from nowhere else.
  test_support::CurrentContext restarted;
  restarted->GetPrefs().SetString("SaveData", stored);
  EXPECT_EQ(SaveDataManager::SaveData().CarPartsData.GetData<Turbo>()->price, 1234);
}

TEST_F(DynamicSaveTest, EntriesNotAskedForOrOfUnknownTypeAreStoredBackUnchanged) {
  const std::string unknown = R"({"typeName":"HalvernTools.Spoiler","jsonData":"{\"x\":1}"})";
  StoreCarParts(R"({"SaveDatas":[)" + kStoredCamshaft + "," + unknown + "]}");
  Parts().GetData<Turbo>()->price = 5;
  Save();
  EXPECT_EQ(Parts().SaveDatas.size(), 3u);
  const std::string text = Parts().ToJson().dump();
  // rfind with position 0 is a prefix test. The two stored entries must open the list byte for
  // byte, and the comma after them leaves room for the new Turbo as the third.
  EXPECT_EQ(text.rfind(R"({"SaveDatas":[)" + kStoredCamshaft + "," + unknown + ",", 0), 0u) << text;
}

TEST_F(DynamicSaveTest, AStoredEntryIsRebuiltAsItsTypeAndTypesStaySeparate) {
  StoreCarParts(R"({"SaveDatas":[)" + kStoredCamshaft + "]}");
  std::shared_ptr<Turbo> turbo = Parts().GetData<Turbo>();
  std::shared_ptr<Camshaft> camshaft = Parts().GetData<Camshaft>();
  EXPECT_EQ(camshaft->strength, 850);
  EXPECT_EQ(camshaft->name, "cam");
  EXPECT_EQ(camshaft->metaData, (std::vector<std::string>{"Lol"}));
  // Turbo was requested first but is appended, while Camshaft is rebuilt in its stored place at
  // index 0. The order of requests therefore does not reorder stored entries.
  ASSERT_EQ(Parts().SaveDatas.size(), 2u);
  EXPECT_EQ(Parts().SaveDatas[0], camshaft);
  EXPECT_EQ(Parts().SaveDatas[1], turbo);
}

TEST_F(DynamicSaveTest, AnInvalidStoredTextReachesTheCaller) {
  // The record itself loads, because both jsonData values are valid strings. Their content is
  // parsed on request: the first is broken JSON, the second has text where price needs a number.
  StoreCarParts(R"({"SaveDatas":[{"typeName":"HalvernTools.Turbo","jsonData":"{broken"},)"
                R"({"typeName":"HalvernTools.Camshaft","jsonData":"{\"price\":\"dear\"}"}]})");
  EXPECT_ANY_THROW(Parts().GetData<Turbo>());
  EXPECT_ANY_THROW(Parts().GetData<Camshaft>());
}

TEST_F(DynamicSaveTest, AMalformedListThrowsAndKeepsTheEntries) {
  CarPartData parts;
  parts.FromJson(nlohmann::ordered_json::parse("{\"SaveDatas\":[" + kStoredCamshaft + "]}"));
  ASSERT_EQ(parts.SaveDatas.size(), 1u);
  const auto held = parts.SaveDatas[0];

  EXPECT_THROW(parts.FromJson(nlohmann::ordered_json::parse(R"({"SaveDatas":{}})")), JsonFields::ReadError);
  // The first element is good and the second is a bare number. The held entry must survive this
  // too, so the list may be replaced only after all elements have been read.
  EXPECT_THROW(parts.FromJson(nlohmann::ordered_json::parse("{\"SaveDatas\":[" + kStoredCamshaft + ",1]}")),
               JsonFields::ReadError);
  // An absent key is no error and leaves the present entries alone, down to the same object.
  parts.FromJson(nlohmann::ordered_json::parse("{}"));
  ASSERT_EQ(parts.SaveDatas.size(), 1u);
  EXPECT_EQ(parts.SaveDatas[0], held);
  EXPECT_EQ(held->typeName, "HalvernTools.Camshaft");
}

TEST_F(DynamicSaveTest, AGlobalContainerTakesAnyEntryTypeAndACopyIsIndependent) {
  HalvernTools::DynamicSaveContainerGlobal global;
  global.GetData<Silencer>()->skinID = "skin_x";
  global.GetData<Turbo>()->price = 3;
  // The copy must get entries of its own. With shared pointers merely copied, setting the price to
  // 4 would change the original as well.
  HalvernTools::DynamicSaveContainerGlobal copy = global;
  copy.GetData<Turbo>()->price = 4;
  EXPECT_EQ(global.GetData<Turbo>()->price, 3);
  EXPECT_EQ(copy.GetData<Silencer>()->skinID, "skin_x");

  // Only the original subscribed to the record's saves; the copy subscribes on its own first request.
  SaveDataManager::SaveData();
  Save();
  // Index 1 is Turbo, as Silencer was requested first. Each container refreshes its own text on
  // the same save, giving 3 here and 4 in the copy.
  EXPECT_NE(global.SaveDatas[1]->jsonData.find(R"("price":3)"), std::string::npos);
  EXPECT_NE(copy.SaveDatas[1]->jsonData.find(R"("price":4)"), std::string::npos);
}

TEST_F(DynamicSaveTest, TheDemoChangesAndSavesTheSampleEntries) {
  engine::Ref<HalvernTools::DynamicSaveSystemDemoTest> demo =
      engine::GameObject::Create("Demo")->AddComponent<HalvernTools::DynamicSaveSystemDemoTest>();
  engine::testing::LogCapture logs;
  demo->CarPartsData_CHANGE_DATA();
  demo->WeaponPartsData_CHANGE_DATA();
  demo->CarPartsData_PRINT_DATA();
  demo->TEMP_SAVE_DATA();
  EXPECT_EQ(logs.Count(engine::LogLevel::Info), 8);

  SaveData& record = SaveDataManager::SaveData();
  auto turbo = record.CarPartsData.GetData<Turbo>();
  auto camshaft = record.CarPartsData.GetData<Camshaft>();
  auto flashLight = record.WeaponPartsData.GetData<FlashLight>();
  EXPECT_GE(turbo->price, 1000);
  EXPECT_LT(turbo->price, 2000);
  EXPECT_GE(camshaft->price, 10);
  EXPECT_LT(camshaft->price, 50);
  EXPECT_GE(camshaft->strength, 800);
  EXPECT_LT(camshaft->strength, 900);
  EXPECT_GE(flashLight->flashStrength, 100.0f);
  EXPECT_LT(flashLight->flashStrength, 1000.0f);
  EXPECT_EQ(turbo->metaData, (std::vector<std::string>{"Halvern"}));
  // The backslashes are part of the search text, because the entry is stored as an escaped string
  // within the record's JSON.
  EXPECT_NE(ctx.GetPrefs().GetString("SaveData").find(R"(\"metaData\":[\"Lol\"])"), std::string::npos);
}

}  // namespace dynamic_save_test
