#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/items/InventoryItemID.h"
#include "app/save/CarPartData.h"
#include "app/save/JsonFieldsFwd.h"
#include "app/save/TimerObjectData.h"
#include "app/save/WeaponPartsData.h"
#include "app/seams/ExpData.h"
#include "app/settings/ItemHierarchyIDs.h"
#include "app/statistics/LevelStatisticsData.h"
#include "app/statistics/MatchCountStatisticsData.h"
#include "engine/core/Event.h"
#include "engine/core/PerContext.h"

// The local save record: one JSON object whose keys are these fields, in this order.
class SaveData {
 public:
  bool HasFirstFire = false;
  bool HasFirstMovement = false;
  bool HasFirstAim = false;
  bool HasFirstKill = false;
  bool HasFirstDeath = false;
  bool HasFirstWin = false;
  bool HasFirstLoos = false;
  ItemHierarchyIDs upgradingWeaponsProcess;
  ItemHierarchyIDs upgradingUtilitiesProcess;
  ItemHierarchyIDs fusingWeaponsProcess;
  std::int32_t CameraMode = 0;
  std::vector<TimerObjectData> timerObjectsData;
  // Absent in a new record (the statistics create them); written as {"value":0} while absent.
  std::optional<::LevelStatisticsData> LevelStatisticsData;
  std::optional<::MatchCountStatisticsData> MatchCountStatisticsData;
  HalvernTools::CarPartData CarPartsData;
  HalvernTools::WeaponPartsData WeaponPartsData;
  std::int32_t CurrentLanguageIndex = 0;
  std::int32_t coins = 0;
  std::int32_t gems = 0;
  bool sounds = true;
  bool music = true;
  bool vibrations = true;
  std::vector<std::string> TitleNewsIds;

 private:
  InventoryItemID skinID;
  InventoryItemID item1ID;
  InventoryItemID item2ID;
  InventoryItemID utilityID;

 public:
  ExpData CachedExpData;

  // Raised by the setters with the new id, every time, also when it is unchanged. Loading a stored text raises none.
  inline static engine::PerContext<engine::Event<InventoryItemID>> OnSkinIDChange{
      engine::Event<InventoryItemID>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<InventoryItemID>> OnItem1IDChange{
      engine::Event<InventoryItemID>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<InventoryItemID>> OnItem2IDChange{
      engine::Event<InventoryItemID>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<InventoryItemID>> OnUtilityIDChange{
      engine::Event<InventoryItemID>(engine::startsWithEmptyHandler)};

  const InventoryItemID& SkinID() const { return skinID; }
  void SetSkinID(const InventoryItemID& value);
  const InventoryItemID& Item1ID() const { return item1ID; }
  void SetItem1ID(const InventoryItemID& value);
  const InventoryItemID& Item2ID() const { return item2ID; }
  void SetItem2ID(const InventoryItemID& value);
  const InventoryItemID& UtilityID() const { return utilityID; }
  void SetUtilityID(const InventoryItemID& value);

  // The default items of DefaultValuesContainer through the setters (first weapon, second weapon, utility, skin),
  // each raising its change event; a slot without a default item is left as it is.
  void ApplyDefaultItems();
  // A new record: the declared defaults, then ApplyDefaultItems.
  static SaveData CreateNew();

  JsonFields::Json ToJson() const;
  // The stored text: compact, every key in declared order.
  std::string ToJsonText() const;
  // Throws on text that is not JSON, not an object, or holds a value of the wrong type; unknown keys are ignored
  // and a missing key keeps the declared default. Raises no event.
  static SaveData FromJsonText(std::string_view text);
};
