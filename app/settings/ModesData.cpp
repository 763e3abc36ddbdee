/*
 * Keeps the rules of the two match modes, picks one by type and converts both to and from JSON.
 * FromJson starts from a default record and lays the parsed members over it, so partial text gives
 * a complete set of rules.
 */
#include "app/settings/ModesData.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/settings/LenientJson.h"

ModesData::ModeData& ModesData::GetMode(ModeType type) {
  // Reuses the const lookup so the mapping exists once. Casting const away is allowed because this
  // overload runs only on a non-const object; the reference points into that object and must not
  // outlive it.
  return const_cast<ModeData&>(static_cast<const ModesData&>(*this).GetMode(type));
}

const ModesData::ModeData& ModesData::GetMode(ModeType type) const {
  switch (type) {
    case ModeType::Rounds:
      return RoundTDM;
    case ModeType::Kills:
      return KillsTDM;
  }
  // Reached when an integer outside the enum, such as 2, was cast to ModeType.
  throw std::out_of_range("type: Specified argument was out of the range of valid values.");
}

std::string ModesData::ToJson() const {
  nlohmann::ordered_json j = *this;
  return j.dump();
}

ModesData ModesData::FromJson(std::string_view json) {
  ModesData modes;
  from_json(LenientJson::ParseObject(json), modes);
  return modes;
}

void to_json(nlohmann::ordered_json& j, const ModesData::ModeData& mode) {
  j = nlohmann::ordered_json::object();
  j["AllowRespawn"] = mode.AllowRespawn;
  j["AllowSpectatorCam"] = mode.AllowSpectatorCam;
  j["Value"] = mode.Value;
  j["Time"] = mode.Time;
}

// Does not reset mode first: {"Value":30} read into a default record gives Value 30 and leaves
// Time at 60.
void from_json(const nlohmann::ordered_json& j, ModesData::ModeData& mode) {
  LenientJson::ReadBool(j, "AllowRespawn", mode.AllowRespawn);
  LenientJson::ReadBool(j, "AllowSpectatorCam", mode.AllowSpectatorCam);
  LenientJson::ReadNumber(j, "Value", mode.Value);
  LenientJson::ReadNumber(j, "Time", mode.Time);
}

void to_json(nlohmann::ordered_json& j, const ModesData& modes) {
  j = nlohmann::ordered_json::object();
  j["RoundTDM"] = modes.RoundTDM;
  j["KillsTDM"] = modes.KillsTDM;
}

void from_json(const nlohmann::ordered_json& j, ModesData& modes) {
  // Each mode is read independently, so a missing or mistyped one does not stop the other from
  // loading.
  if (const auto* round = LenientJson::Member(j, "RoundTDM"); round != nullptr && round->is_object()) {
    from_json(*round, modes.RoundTDM);
  }
  if (const auto* kills = LenientJson::Member(j, "KillsTDM"); kills != nullptr && kills->is_object()) {
    from_json(*kills, modes.KillsTDM);
  }
}
