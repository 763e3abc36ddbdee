#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "toolkit/singletons/SerializedBases.h"

// The backend's country code, held as its two-letter text ("US", "DE").
using CountryCode = std::string;

// Country flags for the leaderboard.
class FlagsContainer : public toolkit::SerializedAsset {
  ENGINE_TYPE(FlagsContainer, "FlagsContainer", toolkit::SerializedAsset)

 public:
  class FlagData {
   public:
    ::CountryCode CountryCode;
    engine::Ref<engine::Sprite> FlagIcon;
  };

  static constexpr std::string_view FILE_NAME = "FlagsContainer";
  static constexpr std::string_view MENU_NAME = "Game";

  FlagsContainer() = default;

  engine::Ref<engine::Sprite> InternationalFlag;  // when no country matches
  std::vector<FlagData> FlagDatas;

  static engine::Ref<FlagsContainer> Instance();

  // The icon of the first entry with that code; InternationalFlag when none matches.
  engine::Ref<engine::Sprite> GetFlagSprite(std::string_view countryCode) const;

 private:
  inline static engine::PerContext<engine::Ref<FlagsContainer>> instance;
};
