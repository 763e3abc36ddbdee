/*
 * Computes when a loot box opens and adds the box's own fields to the JSON of its base class. Both
 * time queries add wait_time to a chosen start: the purchase date if the flag is set, otherwise
 * the stored unlock start.
 */
#include "app/settings/LootBoxDataObject.h"

#include <string>

#include "app/settings/LenientJson.h"
#include "engine/core/Log.h"

void LootBoxDataObject::UnlockProcessStartTime(const std::optional<engine::DateTime>& value) {
  unlockProcessStartTime_ = value;
  engine::Log::Info("Set loot box " + itemID + " open start time to " + (value ? value->ToString() : std::string()));
}

engine::TimeSpan LootBoxDataObject::GetUnlockTimer(bool usePurchaseDataAsUnlockDate) const {
  const engine::TimeSpan wait = SecondsSpan(wait_time);
  if (usePurchaseDataAsUnlockDate) return TimeLeft(purchaseDate, wait);
  // No start means no countdown: with wait_time 3600 the result stays one hour however often it is
  // asked.
  if (!unlockProcessStartTime_) return wait;
  return TimeLeft(*unlockProcessStartTime_, wait);
}

engine::DateTime LootBoxDataObject::GetUnlockDate(bool usePurchaseDataAsUnlockDate) const {
  engine::DateTime start;
  if (usePurchaseDataAsUnlockDate) {
    start = purchaseDate;
  } else if (unlockProcessStartTime_) {
    start = *unlockProcessStartTime_;
  } else {
    // For a box not yet started the date moves along with the server time, so it is a forecast and
    // not a fixed moment.
    start = ServerNow();
  }
  return start + SecondsSpan(wait_time);
}

// The unlock start is neither written here nor read in ReadFields, so it has to be set separately
// through UnlockProcessStartTime.
void LootBoxDataObject::WriteFields(nlohmann::ordered_json& j) const {
  ItemDataBase::WriteFields(j);
  j["exp"] = exp;
  j["wait_time"] = LenientJson::Float(wait_time);
  j["hide_ui"] = hide_ui;
}

void LootBoxDataObject::ReadFields(const nlohmann::ordered_json& j) {
  ItemDataBase::ReadFields(j);
  LenientJson::ReadNumber(j, "exp", exp);
  LenientJson::ReadNumber(j, "wait_time", wait_time);
  LenientJson::ReadNumber(j, "hide_ui", hide_ui);
}
