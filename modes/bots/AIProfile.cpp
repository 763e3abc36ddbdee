/*
 * Turns bot tuning profiles into JSON and back, and picks the profile a bot plays with. Reading is
 * lenient about single fields, which fall back to the struct's defaults, but strict about the
 * outer shape, where a mismatch gives no result at all. Both the single profile and the list go
 * through the same pair of helpers, so their formats stay alike. Lookups and failed reads end at a
 * default profile.
 */
#include "modes/bots/AIProfile.h"

#include <nlohmann/json.hpp>

#include <cctype>

namespace {

using Json = nlohmann::json;

// A missing key or a value of another type leaves out untouched, so the default already in it
// survives. Whole numbers are accepted too: 1 reads as 1.0f.
void ReadFloat(const Json& j, const char* key, float& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_number()) out = it->get<float>();
}

void ReadString(const Json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_string()) out = it->get<std::string>();
}

AIProfile ProfileFrom(const Json& j) {
  AIProfile p;
  ReadString(j, "weapon1_ID", p.weapon1_ID);
  ReadString(j, "weapon2_ID", p.weapon2_ID);
  ReadFloat(j, "auto_select_weight", p.auto_select_weight);
  ReadFloat(j, "aim_accuracy", p.aim_accuracy);
  ReadFloat(j, "aim_lerp", p.aim_lerp);
  ReadFloat(j, "aim_prediction", p.aim_prediction);
  ReadFloat(j, "dash_usage", p.dash_usage);
  ReadFloat(j, "move_explore_or_target", p.move_explore_or_target);
  ReadFloat(j, "shoot_hesitate_min", p.shoot_hesitate_min);
  ReadFloat(j, "shoot_hesitate_max", p.shoot_hesitate_max);
  ReadFloat(j, "target_lock_chance", p.target_lock_chance);
  // Only a JSON integer counts: 1 gives Support, while 1.0 or "1" leaves the default Leader.
  if (auto it = j.find("strategy_type"); it != j.end() && it->is_number_integer()) {
    p.strategy_type = static_cast<AIStrategyType>(it->get<std::int32_t>());
  }
  ReadFloat(j, "move_offense", p.move_offense);
  ReadFloat(j, "move_defense", p.move_defense);
  ReadFloat(j, "stupid_rnd_shoot", p.stupid_rnd_shoot);
  ReadFloat(j, "stupid_rnd_dash", p.stupid_rnd_dash);
  return p;
}

// The keys must match those in ProfileFrom, as a misspelt one would silently read back as its
// default. The strategy is written as an integer because the reader takes nothing else.
Json ProfileJson(const AIProfile& p) {
  return Json{{"weapon1_ID", p.weapon1_ID},
              {"weapon2_ID", p.weapon2_ID},
              {"auto_select_weight", p.auto_select_weight},
              {"aim_accuracy", p.aim_accuracy},
              {"aim_lerp", p.aim_lerp},
              {"aim_prediction", p.aim_prediction},
              {"dash_usage", p.dash_usage},
              {"move_explore_or_target", p.move_explore_or_target},
              {"shoot_hesitate_min", p.shoot_hesitate_min},
              {"shoot_hesitate_max", p.shoot_hesitate_max},
              {"target_lock_chance", p.target_lock_chance},
              {"strategy_type", static_cast<std::int32_t>(p.strategy_type)},
              {"move_offense", p.move_offense},
              {"move_defense", p.move_defense},
              {"stupid_rnd_shoot", p.stupid_rnd_shoot},
              {"stupid_rnd_dash", p.stupid_rnd_dash}};
}

}  // namespace

std::optional<AIProfile> AIProfile::FromJson(std::string_view json) {
  // The last argument turns exceptions off: malformed text comes back as a discarded value, tested
  // on the next line.
  const Json j = Json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return ProfileFrom(j);
}

std::string AIProfile::ToJson() const { return ProfileJson(*this).dump(); }

std::optional<AIProfilesContainer> AIProfilesContainer::FromJson(std::string_view json) {
  const Json j = Json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  auto list = j.find("Profiles");
  if (list == j.end() || !list->is_array()) return std::nullopt;
  AIProfilesContainer out;
  for (const Json& p : *list) {
    // One bad entry rejects the whole list. Skipping it would shift the later profiles, and a
    // BrainIndex of 2 would then find the profile that stood at 3.
    if (!p.is_object()) return std::nullopt;
    out.Profiles.push_back(ProfileFrom(p));
  }
  return out;
}

std::string AIProfilesContainer::ToJson() const {
  Json list = Json::array();
  for (const AIProfile& p : Profiles) list.push_back(ProfileJson(p));
  return Json{{"Profiles", std::move(list)}}.dump();
}

const AIProfile& AIProfileDefaultScriptable::GetProfile(int brainIndex) const {
  const std::vector<AIProfile>& list = ProfilesContainer.Profiles;
  // With three profiles, 0 to 2 pick from the list, and -1 or 3 gives the default. The returned
  // reference points into this object, so it must not be kept across a replacement of the list.
  if (brainIndex < 0 || static_cast<std::size_t>(brainIndex) >= list.size()) return DefaultProfile;
  return list[static_cast<std::size_t>(brainIndex)];
}

AIProfile AIProfileCreator::Create(std::string_view json) {
  bool blank = true;
  // Empty text counts as blank. The cast matters because isspace is undefined for negative char
  // values.
  for (char c : json) blank = blank && std::isspace(static_cast<unsigned char>(c)) != 0;
  if (!blank) {
    // An object such as {} does parse, so it yields the struct's defaults and not the asset's
    // default profile.
    if (std::optional<AIProfile> parsed = AIProfile::FromJson(json)) return *parsed;
  }
  engine::Ref<AIProfileDefaultScriptable> asset = AIProfileDefaultScriptable::Instance();
  return asset ? asset->DefaultProfile : AIProfile();
}
