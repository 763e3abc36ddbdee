/*
 * Implements the catalog item record: its JSON form, its time calculations against server time and
 * the flattening of custom data. ToJson and FromJson call the virtual WriteFields and ReadFields,
 * which the level item extends by running the base version first. Remaining time is worked out in
 * TimeLeft from a start date and a wait.
 */
#include "app/settings/ItemDataBase.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/settings/LenientJson.h"
#include "app/time/GlobalTimeManager.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "toolkit/tools/ExtensionMethods.h"

namespace {

// About 317 years either way: far beyond any wait, and start + wait - now stays inside 64 bits.
constexpr double kMaxSeconds = 1e10;

// Raises a date before the file-time epoch to the epoch, since file time counts from there; later
// dates pass unchanged.
engine::DateTime FileTimeStart(const engine::DateTime& date) {
  if (date.Ticks() < engine::DateTime::FileTimeEpochTicks) {
    return engine::DateTime(engine::DateTime::FileTimeEpochTicks, engine::DateTimeKind::Utc);
  }
  return date;
}

}  // namespace

engine::TimeSpan ItemDataBase::SecondsSpan(double seconds) {
  // Tested before the clamp, because NaN fails every comparison and would pass through it.
  if (std::isnan(seconds)) return engine::TimeSpan::Zero();
  // For example, 5e12 becomes 1e10 and minus infinity becomes -1e10.
  return engine::TimeSpan::FromSeconds(std::clamp(seconds, -kMaxSeconds, kMaxSeconds));
}

engine::DateTime ItemDataBase::ServerNow() {
  return engine::DateTime::FromFileTimeUtc(GlobalTimeManager::GetServerTimeWithOffset());
}

// The server value that ServerNow reads as a file time is passed here as a plain span.
engine::TimeSpan ItemDataBase::TimeLeft(const engine::DateTime& start, const engine::TimeSpan& wait) {
  return HalvernTools::ExtensionMethods::GetTimeLeft(FileTimeStart(start), wait,
                                                     engine::TimeSpan(GlobalTimeManager::GetServerTimeWithOffset()));
}

engine::TimeSpan ItemDataBase::GetTimeLeftUntilExpired() const {
  engine::TimeSpan duration = engine::TimeSpan::Zero();
  // Bought at 10:00 with expiry at 12:00, the duration is two hours, so at 11:30 server time 30
  // minutes are left.
  if (expiryDate_ > purchaseDate) duration = expiryDate_ - purchaseDate;
  return TimeLeft(purchaseDate, duration);
}

engine::TimeSpan ItemDataBase::GetConsumeTime() const {
  // A missing period and a stored period of 0 give the same result.
  if (!consumableData.UsagePeriod) return engine::TimeSpan::Zero();
  return engine::TimeSpan::FromSeconds(static_cast<double>(*consumableData.UsagePeriod));
}

void ItemDataBase::ExpiryDate(const engine::DateTime& value) {
  // Stored before the logging, so a failure there cannot lose the new date.
  expiryDate_ = value;
  try {
    // Negative when the expiry is later: one hour after the purchase gives -3600.
    const double seconds = (purchaseDate - expiryDate_).TotalSeconds();
    engine::Log::Info(itemID + " " + engine::Format("{0}", seconds));
  } catch (const std::exception&) {
    // The line is only informative.
  }
}

std::string ItemDataBase::ToJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  WriteFields(j);
  return j.dump();
}

// Parsing finishes before any field is set, so text that is not a JSON object throws and leaves
// the record unchanged.
void ItemDataBase::FromJson(std::string_view json) { ReadFields(LenientJson::ParseObject(json)); }

void ItemDataBase::WriteFields(nlohmann::ordered_json& j) const {
  j["itemID"] = itemID;
  j["class"] = class_;
  j["unlock_level"] = unlock_level;
  j["consumableData"] = consumableData;
  j["containerContents"] = containerContents;
  j["itemInstanceID"] = itemInstanceID;
  j["remainingUses"] = remainingUses;
}

void ItemDataBase::ReadFields(const nlohmann::ordered_json& j) {
  LenientJson::ReadString(j, "itemID", itemID);
  LenientJson::ReadString(j, "class", class_);
  LenientJson::ReadNumber(j, "unlock_level", unlock_level);
  if (const auto* consumable = LenientJson::Member(j, "consumableData"); consumable != nullptr && consumable->is_object()) {
    // Reset first, so a key absent from the new object does not keep its old value; without an
    // object here, the old data stays whole.
    consumableData = CatalogItemConsumableInfo();
    from_json(*consumable, consumableData);
  }
  LenientJson::ReadStringList(j, "containerContents", containerContents);
  LenientJson::ReadString(j, "itemInstanceID", itemInstanceID);
  LenientJson::ReadNumber(j, "remainingUses", remainingUses);
}

std::map<std::string, std::string> ItemDataBase::ParseCustomData(std::string_view json) {
  // Kept in a named variable because items() refers to it throughout the loop.
  const nlohmann::ordered_json object = LenientJson::ParseObject(json);
  std::map<std::string, std::string> out;
  for (const auto& [key, value] : object.items()) {
    // Rejected first, since dump below would quietly turn a nested value into text.
    if (value.is_object() || value.is_array()) {
      throw std::invalid_argument("Custom data member \"" + key + "\" is not a plain value");
    }
    // Strings are taken directly because dump would add quotes. {"a":"x","b":5,"c":true} gives x,
    // 5 and true.
    if (value.is_string()) {
      out[key] = value.get<std::string>();
    } else if (value.is_null()) {
      out[key] = std::string();
    } else {
      out[key] = value.dump();
    }
  }
  return out;
}

void LevelItemDataBase::WriteFields(nlohmann::ordered_json& j) const {
  // Base fields go first, so "level" ends up as the last key of the ordered object.
  ItemDataBase::WriteFields(j);
  j["level"] = level;
}

void LevelItemDataBase::ReadFields(const nlohmann::ordered_json& j) {
  ItemDataBase::ReadFields(j);
  LenientJson::ReadNumber(j, "level", level);
}
