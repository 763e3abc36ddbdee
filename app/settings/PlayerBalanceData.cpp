/*
 * Converts the five move values to JSON text and back, keeping the key names in one writer and one
 * reader that must agree.
 */
#include "app/settings/PlayerBalanceData.h"

#include <nlohmann/json.hpp>

#include "app/settings/LenientJson.h"

std::string PlayerBalanceData::ToJson() const {
  nlohmann::ordered_json j = *this;
  return j.dump();
}

PlayerBalanceData PlayerBalanceData::FromJson(std::string_view json) {
  PlayerBalanceData data;
  from_json(LenientJson::ParseObject(json), data);
  return data;
}

void to_json(nlohmann::ordered_json& j, const PlayerBalanceData& data) {
  j = nlohmann::ordered_json::object();
  // Float keeps the text short: 5.1f is written as 5.1 and not with the extra digits of its
  // widened double.
  j["Speed"] = LenientJson::Float(data.Speed);
  j["SpeedWhileAiming"] = LenientJson::Float(data.SpeedWhileAiming);
  j["SpeedDecrease"] = LenientJson::Float(data.SpeedDecrease);
  j["SpeedIncrease"] = LenientJson::Float(data.SpeedIncrease);
  j["DashCooldown"] = LenientJson::Float(data.DashCooldown);
}

// Members not found keep what data already holds; they end up 0 in FromJson because it passes a
// fresh record.
void from_json(const nlohmann::ordered_json& j, PlayerBalanceData& data) {
  LenientJson::ReadNumber(j, "Speed", data.Speed);
  LenientJson::ReadNumber(j, "SpeedWhileAiming", data.SpeedWhileAiming);
  LenientJson::ReadNumber(j, "SpeedDecrease", data.SpeedDecrease);
  LenientJson::ReadNumber(j, "SpeedIncrease", data.SpeedIncrease);
  LenientJson::ReadNumber(j, "DashCooldown", data.DashCooldown);
}
