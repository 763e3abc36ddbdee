#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/singletons/SingletonScriptable.h"

enum class AIStrategyType : std::int32_t { Leader = 0, Support = 1 };

// One bot's tuning. The JSON keys are the field names; a key that is absent keeps the default below.
struct AIProfile {
  std::string weapon1_ID;
  std::string weapon2_ID;
  float auto_select_weight = 1.0f;
  float aim_accuracy = 0.0f;
  float aim_lerp = 1.0f;
  float aim_prediction = 0.0f;
  float dash_usage = 0.0f;
  float move_explore_or_target = 0.0f;
  float shoot_hesitate_min = 0.0f;
  float shoot_hesitate_max = 0.0f;
  float target_lock_chance = 0.1f;
  AIStrategyType strategy_type = AIStrategyType::Leader;
  float move_offense = 0.0f;
  float move_defense = 0.0f;
  float stupid_rnd_shoot = 0.0f;
  float stupid_rnd_dash = 0.0f;

  // None when the text is not a JSON object.
  static std::optional<AIProfile> FromJson(std::string_view json);
  std::string ToJson() const;

  friend bool operator==(const AIProfile&, const AIProfile&) = default;
};

// The title data's "ai_profiles" value: {"Profiles": [profile, ...]}.
struct AIProfilesContainer {
  std::vector<AIProfile> Profiles;

  // None when the text is not an object whose "Profiles" is an array of objects.
  static std::optional<AIProfilesContainer> FromJson(std::string_view json);
  std::string ToJson() const;
};

// The bots' profiles of this build: the default profile and the list a bot's BrainIndex points into. The list is
// replaced from title data after sign-in.
class AIProfileDefaultScriptable
    : public IO::Quorbit::Library::Singleton::SingletonScriptable<AIProfileDefaultScriptable> {
  ENGINE_TYPE(AIProfileDefaultScriptable, "AIProfileDefaultScriptable",
              IO::Quorbit::Library::Singleton::SingletonScriptable<AIProfileDefaultScriptable>)

 public:
  static constexpr std::string_view FILE_NAME = "AIProfileDefaultScriptable";
  static constexpr std::string_view MENU_NAME = "AI/Profiles";

  AIProfileDefaultScriptable() = default;

  AIProfile DefaultProfile;
  AIProfilesContainer ProfilesContainer;

  // The profile at a roster entry's BrainIndex. An index with no profile (-1 when the fill-in found no profile to
  // pick) gives the default profile, so a bot is never left without one.
  const AIProfile& GetProfile(int brainIndex) const;
};

class AIProfileCreator {
 public:
  // The parsed profile; a blank or unreadable text gives the settings asset's default profile (a plain default
  // one without the asset).
  static AIProfile Create(std::string_view json);
};
