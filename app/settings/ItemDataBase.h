#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/items/ItemClass.h"
#include "app/settings/CatalogItemConsumableInfo.h"
#include "engine/math/DateTime.h"
#include "engine/math/TimeSpan.h"

// A catalog item's record: the game-specific values come from the item's custom data (JSON whose keys are the
// field names), the rest from the catalog item and, for an owned item, its inventory instance.
//
// Dates before the file-time epoch (1601, such as the empty purchase date of a catalog record) count as the epoch
// itself in the time calculations.
class ItemDataBase {
 public:
  ItemDataBase() = default;
  virtual ~ItemDataBase() = default;
  ItemDataBase(const ItemDataBase&) = default;
  ItemDataBase& operator=(const ItemDataBase&) = default;

  std::string itemID;
  std::map<std::string, std::uint32_t> virtualCurrencyPrices;
  std::string class_;  // JSON key "class": "common", "rare" or "legendary"
  std::int32_t unlock_level = 0;
  CatalogItemConsumableInfo consumableData;
  std::map<std::string, std::string> CustomData;
  std::vector<std::string> containerContents;
  std::map<std::string, std::uint32_t> containerVirtualCurrencies;
  std::map<std::string, std::int32_t> bundleContents;
  std::map<std::string, std::uint32_t> bundleVirtualCurrencies;
  std::string itemInstanceID;
  std::int32_t remainingUses = 0;
  engine::DateTime purchaseDate;

  ItemClass itemClass() const { return ItemClass::Parse(class_); }

  // Purchase + (expiry - purchase, or zero when the expiry is not later) - server time.
  engine::TimeSpan GetTimeLeftUntilExpired() const;
  // The usage period; zero without one.
  engine::TimeSpan GetConsumeTime() const;

  const engine::DateTime& ExpiryDate() const { return expiryDate_; }
  // Also logs the item id and the seconds from the expiry to the purchase date.
  void ExpiryDate(const engine::DateTime& value);

  // The JSON form: "itemID", "class", "unlock_level", "consumableData", "containerContents", "itemInstanceID",
  // "remainingUses", then the fields of the subclass. Maps and dates are not part of it.
  std::string ToJson() const;
  std::string Serialize() const { return ToJson(); }
  // Sets each field whose key the text holds; other keys are ignored, missing or mistyped ones leave the field.
  // Text that is not a JSON object throws std::invalid_argument.
  void FromJson(std::string_view json);
  void FromJsonObject(const nlohmann::ordered_json& json) { ReadFields(json); }

  // The custom data as a flat map: texts as they are, numbers and booleans as their JSON text, null as "".
  // A nested object or array, or text that is not a JSON object, throws std::invalid_argument.
  static std::map<std::string, std::string> ParseCustomData(std::string_view json);

 protected:
  virtual void WriteFields(nlohmann::ordered_json& j) const;
  virtual void ReadFields(const nlohmann::ordered_json& j);

  // A seconds value from outside as a span: NaN is 0 and the size is bounded, so the arithmetic stays in range.
  static engine::TimeSpan SecondsSpan(double seconds);
  // Server time as a date.
  static engine::DateTime ServerNow();
  // start + wait - server time.
  static engine::TimeSpan TimeLeft(const engine::DateTime& start, const engine::TimeSpan& wait);

 private:
  engine::DateTime expiryDate_;
};

// An item with a level; a process item's price and duration are those of the process it stands for.
class LevelItemDataBase : public ItemDataBase {
 public:
  std::int32_t level = 0;

 protected:
  void WriteFields(nlohmann::ordered_json& j) const override;
  void ReadFields(const nlohmann::ordered_json& j) override;
};

class PlayerSkinDataObject : public ItemDataBase {};
class UtilityDataObject : public LevelItemDataBase {};
class ProcessWeaponData : public LevelItemDataBase {};
class ProcessUtilityData : public LevelItemDataBase {};
class GemConverterData : public LevelItemDataBase {};
