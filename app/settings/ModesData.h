#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// Per-mode match rules; the title-data value "modes_data" carries its JSON form.
class ModesData {
 public:
  enum class ModeType : std::int32_t { Rounds = 0, Kills = 1 };

  class ModeData {
   public:
    bool AllowRespawn = false;
    bool AllowSpectatorCam = true;
    std::int32_t Value = 0;  // points a team needs to win
    std::int32_t Time = 60;  // round length, seconds
  };

  ModeData RoundTDM;
  ModeData KillsTDM;

  // Rounds gives RoundTDM, Kills KillsTDM; any other value throws std::out_of_range.
  ModeData& GetMode(ModeType type);
  const ModeData& GetMode(ModeType type) const;

  // {"RoundTDM":{...},"KillsTDM":{...}}, keys in field order.
  std::string ToJson() const;
  // Absent or mistyped members keep the record's defaults; text that is not a JSON object throws
  // std::invalid_argument.
  static ModesData FromJson(std::string_view json);
};

void to_json(nlohmann::ordered_json& j, const ModesData::ModeData& mode);
void from_json(const nlohmann::ordered_json& j, ModesData::ModeData& mode);
void to_json(nlohmann::ordered_json& j, const ModesData& modes);
void from_json(const nlohmann::ordered_json& j, ModesData& modes);
