#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// The JSON form of the title-data value "player_data": the five move values the backend tunes.
class PlayerBalanceData {
 public:
  float Speed = 0.0f;
  float SpeedWhileAiming = 0.0f;
  float SpeedDecrease = 0.0f;
  float SpeedIncrease = 0.0f;
  float DashCooldown = 0.0f;

  PlayerBalanceData() = default;
  PlayerBalanceData(float speed, float speedWhileAiming, float speedDecrease, float speedIncrease, float dashCooldown)
      : Speed(speed),
        SpeedWhileAiming(speedWhileAiming),
        SpeedDecrease(speedDecrease),
        SpeedIncrease(speedIncrease),
        DashCooldown(dashCooldown) {}

  std::string ToJson() const;
  // Absent or mistyped members stay 0; text that is not a JSON object throws std::invalid_argument.
  static PlayerBalanceData FromJson(std::string_view json);
};

void to_json(nlohmann::ordered_json& j, const PlayerBalanceData& data);
void from_json(const nlohmann::ordered_json& j, PlayerBalanceData& data);
