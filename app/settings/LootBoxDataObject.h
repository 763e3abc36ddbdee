#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/settings/ItemDataBase.h"

// A loot box or bundle: unlocks after `wait_time` seconds from its unlock start (or its purchase).
class LootBoxDataObject : public ItemDataBase {
 public:
  // Prefix of the per-player data key of a box's unlock start; the item instance id follows it.
  static constexpr std::string_view UnlockStartTimePlayerTitleDataKey = "lb_open_time_";

  std::int32_t exp = 0;   // carried, not read
  float wait_time = 0.0f;  // seconds to unlock

  // hide_ui 0: the claim screen is shown.
  bool CanShowClaimUI() const { return hide_ui == 0; }

  const std::optional<engine::DateTime>& UnlockProcessStartTime() const { return unlockProcessStartTime_; }
  // Also logs the new value.
  void UnlockProcessStartTime(const std::optional<engine::DateTime>& value);

  // Time left until the box unlocks, from the purchase date when the flag is set, else from the unlock start;
  // the whole wait when the box has not started unlocking.
  engine::TimeSpan GetUnlockTimer(bool usePurchaseDataAsUnlockDate) const;
  // The purchase date, else the unlock start, else the server time now; plus the wait.
  engine::DateTime GetUnlockDate(bool usePurchaseDataAsUnlockDate) const;

 protected:
  void WriteFields(nlohmann::ordered_json& j) const override;
  void ReadFields(const nlohmann::ordered_json& j) override;

 private:
  std::int32_t hide_ui = 0;
  std::optional<engine::DateTime> unlockProcessStartTime_;
};
