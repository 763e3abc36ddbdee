#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/SerializedBases.h"

// One allowed value of a custom dimension and the range of numbers it stands for.
struct DimensionData {
  std::string ID;
  std::int32_t value0 = 0;
  std::int32_t vlaue1 = 0;

  friend bool operator==(const DimensionData&, const DimensionData&) = default;
};

// The allowed values of the two analytics custom dimensions (matches played, level) and their parsed ranges.
// An allowed value reads "name-a" or "name-a-b" with whole numbers a and b.
class GameCustomDimensions : public toolkit::SerializedAsset {
  ENGINE_TYPE(GameCustomDimensions, "GameCustomDimensions", toolkit::SerializedAsset)

 public:
  static constexpr std::string_view FILE_NAME = "GameCustomDimensions";
  static constexpr std::string_view MENU_NAME = "Game";

  GameCustomDimensions() = default;
  GameCustomDimensions(const GameCustomDimensions&) = default;

  std::vector<std::string> CutomDimensions01;
  std::vector<std::string> CutomDimensions02;
  std::vector<DimensionData> CutomDimensions011;
  std::vector<DimensionData> CutomDimensions022;

  // The cached asset; looked up again while none is found.
  static engine::Ref<GameCustomDimensions> Instance();

  // Hand the allowed values to the analytics service's settings, before it starts.
  void SetGameanalyticsCutomDimensions01() const;
  void SetGameanalyticsCutomDimensions02() const;

  // Authoring aid: appends the parsed range of every allowed value to the range lists. Stops with an error at the
  // first value it cannot read, keeping what it appended so far; false then.
  bool CopyDataFromList();

 private:
  inline static engine::PerContext<engine::Ref<GameCustomDimensions>> instance;
};
