/*
 * Converts the save record to one JSON text and back, and sets its four item ids with a change
 * event for each. ToJson and FromJsonText list the same keys by hand, so a field added to one must
 * be added to the other or it is lost between runs. Loading assigns the fields directly, while a
 * new record gets its ids through the setters. Dynamic entries are written from their stored text,
 * so live ones must be saved into it before ToJson runs.
 */
#include "app/save/SaveData.h"

#include "app/save/JsonFields.h"
#include "app/settings/DefaultValuesContainer.h"

namespace {

JsonFields::Json IdJson(const InventoryItemID& id) {
  JsonFields::Json j = JsonFields::Json::object();
  j["itemID"] = id.itemID;
  return j;
}

// Nothing changes when the key is missing or null; a present non-object throws, and an object
// without itemID leaves the id as it was.
void ReadId(const JsonFields::Json& obj, std::string_view key, InventoryItemID& out) {
  if (const JsonFields::Json* v = JsonFields::Find(obj, key)) {
    JsonFields::RequireObject(*v, key);
    JsonFields::Read(*v, "itemID", out.itemID);
  }
}

JsonFields::Json HierarchyJson(const ItemHierarchyIDs& ids) {
  JsonFields::Json j = JsonFields::Json::object();
  j["item1"] = ids.item1;
  j["item2"] = ids.item2;
  j["result"] = ids.result;
  return j;
}

void ReadHierarchy(const JsonFields::Json& obj, std::string_view key, ItemHierarchyIDs& out) {
  // Members are read one by one, so a stored object with only item1 changes that one and keeps
  // item2 and result.
  if (const JsonFields::Json* v = JsonFields::Find(obj, key)) {
    JsonFields::RequireObject(*v, key);
    JsonFields::Read(*v, "item1", out.item1);
    JsonFields::Read(*v, "item2", out.item2);
    JsonFields::Read(*v, "result", out.result);
  }
}

}  // namespace

void SaveData::SetSkinID(const InventoryItemID& value) {
  // Stored before the event, so a handler that reads the id from this record already gets the new
  // one. The other three setters keep the same order.
  skinID = value;
  OnSkinIDChange->Invoke(value);
}

void SaveData::SetItem1ID(const InventoryItemID& value) {
  item1ID = value;
  OnItem1IDChange->Invoke(value);
}

void SaveData::SetItem2ID(const InventoryItemID& value) {
  item2ID = value;
  OnItem2IDChange->Invoke(value);
}

void SaveData::SetUtilityID(const InventoryItemID& value) {
  utilityID = value;
  OnUtilityIDChange->Invoke(value);
}

void SaveData::ApplyDefaultItems() {
  engine::Ref<DefaultValuesContainer> defaults = DefaultValuesContainer::Instance();
  // Without the defaults object the ids stay as they are and no event is raised.
  if (!defaults) return;
  if (defaults->Weapon1) SetItem1ID(defaults->Weapon1->ID);
  if (defaults->Weapon2) SetItem2ID(defaults->Weapon2->ID);
  if (defaults->Utility) SetUtilityID(defaults->Utility->ID);
  if (defaults->Skin) SetSkinID(defaults->Skin->ID);
}

SaveData SaveData::CreateNew() {
  SaveData data;
  // The events fire while this record is still a local object, so a handler can rely only on the
  // id it is handed, not on finding it in the manager's record.
  data.ApplyDefaultItems();
  return data;
}

JsonFields::Json SaveData::ToJson() const {
  // The JSON type keeps insertion order, so the order of these assignments is the key order of the
  // text.
  JsonFields::Json j = JsonFields::Json::object();
  j["HasFirstFire"] = HasFirstFire;
  j["HasFirstMovement"] = HasFirstMovement;
  j["HasFirstAim"] = HasFirstAim;
  j["HasFirstKill"] = HasFirstKill;
  j["HasFirstDeath"] = HasFirstDeath;
  j["HasFirstWin"] = HasFirstWin;
  j["HasFirstLoos"] = HasFirstLoos;
  j["upgradingWeaponsProcess"] = HierarchyJson(upgradingWeaponsProcess);
  j["upgradingUtilitiesProcess"] = HierarchyJson(upgradingUtilitiesProcess);
  j["fusingWeaponsProcess"] = HierarchyJson(fusingWeaponsProcess);
  j["CameraMode"] = CameraMode;
  j["timerObjectsData"] = JsonFields::RecordList(timerObjectsData);
  // value_or builds a temporary default for the text only; the record's own optional stays empty.
  j["LevelStatisticsData"] = LevelStatisticsData.value_or(::LevelStatisticsData{}).ToJson();
  j["MatchCountStatisticsData"] = MatchCountStatisticsData.value_or(::MatchCountStatisticsData{}).ToJson();
  j["CarPartsData"] = CarPartsData.ToJson();
  j["WeaponPartsData"] = WeaponPartsData.ToJson();
  j["CurrentLanguageIndex"] = CurrentLanguageIndex;
  j["coins"] = coins;
  j["gems"] = gems;
  j["sounds"] = sounds;
  j["music"] = music;
  j["vibrations"] = vibrations;
  j["TitleNewsIds"] = JsonFields::StringList(TitleNewsIds);
  j["skinID"] = IdJson(skinID);
  j["item1ID"] = IdJson(item1ID);
  j["item2ID"] = IdJson(item2ID);
  j["utilityID"] = IdJson(utilityID);
  j["CachedExpData"] = CachedExpData.ToJson();
  return j;
}

std::string SaveData::ToJsonText() const { return JsonFields::Dump(ToJson()); }

SaveData SaveData::FromJsonText(std::string_view text) {
  const JsonFields::Json j = JsonFields::Parse(text);
  // Lookups in a non-object find nothing, so without this check a text such as [] would load as a
  // record of defaults.
  JsonFields::RequireObject(j, "SaveData");
  // Starts from the declared defaults, not CreateNew, so an id missing from the text does not get
  // a default item. A throw below discards this object, and the caller never receives a half-read
  // record.
  SaveData data;
  JsonFields::Read(j, "HasFirstFire", data.HasFirstFire);
  JsonFields::Read(j, "HasFirstMovement", data.HasFirstMovement);
  JsonFields::Read(j, "HasFirstAim", data.HasFirstAim);
  JsonFields::Read(j, "HasFirstKill", data.HasFirstKill);
  JsonFields::Read(j, "HasFirstDeath", data.HasFirstDeath);
  JsonFields::Read(j, "HasFirstWin", data.HasFirstWin);
  JsonFields::Read(j, "HasFirstLoos", data.HasFirstLoos);
  ReadHierarchy(j, "upgradingWeaponsProcess", data.upgradingWeaponsProcess);
  ReadHierarchy(j, "upgradingUtilitiesProcess", data.upgradingUtilitiesProcess);
  ReadHierarchy(j, "fusingWeaponsProcess", data.fusingWeaponsProcess);
  JsonFields::Read(j, "CameraMode", data.CameraMode);
  JsonFields::ReadRecordList(j, "timerObjectsData", data.timerObjectsData);
  // A read record always holds both statistics, also when its text lacks them.
  data.LevelStatisticsData.emplace();
  JsonFields::ReadRecord(j, "LevelStatisticsData", *data.LevelStatisticsData);
  data.MatchCountStatisticsData.emplace();
  JsonFields::ReadRecord(j, "MatchCountStatisticsData", *data.MatchCountStatisticsData);
  // Restores only each entry's name and text; a text that does not fit its type throws later, in
  // GetData.
  JsonFields::ReadRecord(j, "CarPartsData", data.CarPartsData);
  JsonFields::ReadRecord(j, "WeaponPartsData", data.WeaponPartsData);
  JsonFields::Read(j, "CurrentLanguageIndex", data.CurrentLanguageIndex);
  JsonFields::Read(j, "coins", data.coins);
  JsonFields::Read(j, "gems", data.gems);
  JsonFields::Read(j, "sounds", data.sounds);
  JsonFields::Read(j, "music", data.music);
  JsonFields::Read(j, "vibrations", data.vibrations);
  JsonFields::Read(j, "TitleNewsIds", data.TitleNewsIds);
  ReadId(j, "skinID", data.skinID);
  ReadId(j, "item1ID", data.item1ID);
  ReadId(j, "item2ID", data.item2ID);
  ReadId(j, "utilityID", data.utilityID);
  JsonFields::ReadRecord(j, "CachedExpData", data.CachedExpData);
  return data;
}
