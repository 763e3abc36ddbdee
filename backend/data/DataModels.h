/*
 * Defines the plain data passed between callers and data handlers. Requests and results share a
 * base whose ToJson turns the virtual ToJsonValue into text, so a record only has to override the
 * latter. The nested account, economy and item structs have no such base and get their JSON
 * conversion from the library's macro. The container classes hold items through shared pointers
 * and have no JSON form.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The backend-neutral records of the data-client interface. Requests and results write themselves as JSON with their
// field names as keys.

class DataBaseModel {
 public:
  virtual ~DataBaseModel() = default;
  // Compact text without line breaks. The library throws if a string in the record is not valid
  // UTF-8.
  std::string ToJson() const { return ToJsonValue().dump(); }
  // A record that does not override this is written as {}.
  virtual nlohmann::json ToJsonValue() const { return nlohmann::json::object(); }
};

class DataRequestCommon : public DataBaseModel {};
class DataResultCommon : public DataBaseModel {};

enum class DataStatus { Unavailable = 0, Fetching = 1, Available = 2 };
enum class DataResultError { Unknown = 0 };

struct DataError {
  std::string ErrorMessage;
};

struct AccountData {
  std::string AuthID;
  std::string DisplayName;
  // The macro makes both directions. Reading throws when a named field is absent, so a field added
  // here becomes required in existing JSON. The same holds for the structs below.
  NLOHMANN_DEFINE_TYPE_INTRUSIVE(AccountData, AuthID, DisplayName)
};

struct EconomyData {
  int Cash = 0;
  int Gold = 0;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE(EconomyData, Cash, Gold)
};

struct PlayerData {
  // Written as a nested object through EconomyData's own conversion, which must therefore be
  // declared before this struct.
  EconomyData Economy;
  int Kills = 0;
  int Deaths = 0;
  int Assists = 0;
  int MatchesPlayed = 0;
  int MatchesWon = 0;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE(PlayerData, Economy, Kills, Deaths, Assists, MatchesPlayed, MatchesWon)
};

// Has no virtual functions: an item converted through this type yields just these two fields,
// whatever it was derived from.
struct ItemDataModuleBase {
  std::string ID;
  std::string DisplayName;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE(ItemDataModuleBase, ID, DisplayName)
};

struct WeaponData : ItemDataModuleBase {
  EconomyData Economy;
  bool IsOwned = false;
  int Count = 0;
  // The macro covers only the fields it names, so the inherited ID and DisplayName are listed
  // again. A new field must be added here too, or it is left out of the JSON without an error.
  NLOHMANN_DEFINE_TYPE_INTRUSIVE(WeaponData, ID, DisplayName, Economy, IsOwned, Count)
};

struct UtilityData : ItemDataModuleBase {
  EconomyData Economy;
  bool IsOwned = false;
  int Count = 0;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE(UtilityData, ID, DisplayName, Economy, IsOwned, Count)
};

struct SkinData : ItemDataModuleBase {
  EconomyData Economy;
  bool IsOwned = false;
  // Unlike weapons and utilities, a skin carries no count, just whether it is owned.
  NLOHMANN_DEFINE_TYPE_INTRUSIVE(SkinData, ID, DisplayName, Economy, IsOwned)
};

struct LootboxData : ItemDataModuleBase {
  EconomyData Economy;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE(LootboxData, ID, DisplayName, Economy)
};

// A list of items held by identity: an item is in it once, however equal another one looks.
template<class T>
class ItemsContainerDataBase {
 public:
  virtual ~ItemsContainerDataBase() = default;

  // Copying a container copies the pointers, so both copies refer to the same items. Pushing to
  // this list directly skips the duplicate check in AddItem.
  std::vector<std::shared_ptr<T>> List;

  virtual void AddItem(std::shared_ptr<T> item) {
    for (const std::shared_ptr<T>& held : List) {
      // Compares pointers, not contents: two separate weapons with the same ID are both kept,
      // while adding one pointer twice leaves one entry. A null pointer is accepted on the same
      // terms.
      if (held == item) return;
    }
    List.push_back(std::move(item));
  }
  virtual void RemoveAllItems() { List.clear(); }
  virtual void RemoveItem(const std::shared_ptr<T>& item) {
    for (auto it = List.begin(); it != List.end(); ++it) {
      if (*it == item) {
        List.erase(it);
        // Returns at once because erase invalidates the iterator; AddItem leaves no second match
        // to look for. An item that is not held changes nothing.
        return;
      }
    }
  }
  // Null when none has that id.
  virtual std::shared_ptr<T> FindItemByID(const std::string& ID) const {
    for (const std::shared_ptr<T>& held : List) {
      // Skips null entries. When several items share an ID, the one added first is returned.
      if (held && held->ID == ID) return held;
    }
    return nullptr;
  }
};

class WeaponsContainerData : public ItemsContainerDataBase<WeaponData> {};
class UtilitiesContainerData : public ItemsContainerDataBase<UtilityData> {};
class SkinsContainerData : public ItemsContainerDataBase<SkinData> {};
class LootboxesContainerData : public ItemsContainerDataBase<LootboxData> {};

// ---- requests and results

class StatisticValue : public DataBaseModel {
 public:
  std::string StatisticName;
  int Value = 0;
  // A record named "Kills" with value 3 becomes {"StatisticName":"Kills","Value":3}.
  nlohmann::json ToJsonValue() const override { return {{"StatisticName", StatisticName}, {"Value", Value}}; }
};

class StatisticUpdate : public DataBaseModel {
 public:
  std::string StatisticName;
  int Value = 0;
  nlohmann::json ToJsonValue() const override { return {{"StatisticName", StatisticName}, {"Value", Value}}; }
};

class GetAccountDataRequest : public DataRequestCommon {
 public:
  std::string AuthID;
  nlohmann::json ToJsonValue() const override { return {{"AuthID", AuthID}}; }
};

class GetAccountDataResult : public DataResultCommon {
 public:
  AccountData Data;
  // The nested value uses AccountData's macro, giving {"Data":{"AuthID":...,"DisplayName":...}}.
  nlohmann::json ToJsonValue() const override { return {{"Data", Data}}; }
};

class GetPlayerStatisticsRequest : public DataRequestCommon {
 public:
  std::string AuthID;
  nlohmann::json ToJsonValue() const override { return {{"AuthID", AuthID}}; }
};

class GetPlayerStatisticsResult : public DataResultCommon {
 public:
  std::vector<StatisticValue> Statistics;
  nlohmann::json ToJsonValue() const override;
};

class UpdatePlayerStatisticsRequest : public DataRequestCommon {
 public:
  std::vector<StatisticUpdate> Statistics;
  nlohmann::json ToJsonValue() const override;
};

// Derives from the request base, as it always has; it carries nothing.
class UpdatePlayerStatisticsResult : public DataRequestCommon {};

class GetCatalogItemsRequest : public DataRequestCommon {
 public:
  std::string CatalogVersion;
  nlohmann::json ToJsonValue() const override { return {{"CatalogVersion", CatalogVersion}}; }
};

class GetCatalogItemsResult : public DataResultCommon {
 public:
  // Items are held by value as the base type, so a weapon or skin put in here keeps just its ID
  // and DisplayName.
  std::vector<ItemDataModuleBase> Catalog;
  nlohmann::json ToJsonValue() const override { return {{"Catalog", Catalog}}; }
};

class ConsumeItemRequest : public DataRequestCommon {
 public:
  int ConsumeCount = 0;
  std::map<std::string, std::string> CustomTags;
  std::string ItemInstanceId;
  nlohmann::json ToJsonValue() const override {
    // The tags become a nested JSON object with one member per tag.
    return {{"ConsumeCount", ConsumeCount}, {"CustomTags", CustomTags}, {"ItemInstanceId", ItemInstanceId}};
  }
};

class ConsumeItemResult : public DataResultCommon {
 public:
  std::string ItemInstanceId;
  int RemainingUses = 0;
  nlohmann::json ToJsonValue() const override {
    return {{"ItemInstanceId", ItemInstanceId}, {"RemainingUses", RemainingUses}};
  }
};

class PurchaseItemRequest : public DataRequestCommon {
 public:
  std::string CatalogVersion;
  std::string CharacterId;
  std::map<std::string, std::string> CustomTags;
  std::string ItemId;
  int Price = 0;
  std::string StoreId;
  std::string VirtualCurrency;
  nlohmann::json ToJsonValue() const override;
};

class PurchaseItemResult : public DataResultCommon {
 public:
  // By value, with the same loss of derived fields as in the catalogue result.
  std::vector<ItemDataModuleBase> Items;
  nlohmann::json ToJsonValue() const override { return {{"Items", Items}}; }
};
