/*
 * Supplies the allowed custom dimension values to the analytics service and turns their texts into
 * number ranges. CopyDataFromList runs each text through Split and Parse and stores the result in
 * the range lists, which AnalyticsManager searches later.
 */
#include "app/analytics/GameCustomDimensions.h"

#include <optional>

#include "app/settings/FixedNameAsset.h"
#include "engine/core/Log.h"
#include "engine/math/NumberFormat.h"
#include "services/analytics/AnalyticsService.h"

namespace {

// Empty parts are kept: "a--b" gives "a", "" and "b", and an empty text gives one empty part. The
// views point into the given text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// "mid-5-10" gives the range 5 to 10 and "top-7" the range 7 to 7, each with the whole text as ID.
// Parts after the third are ignored.
std::optional<DimensionData> Parse(const std::string& value) {
  const std::vector<std::string_view> parts = Split(value, '-');
  if (parts.size() < 2) return std::nullopt;
  const std::optional<int> low = engine::ParseInt(parts[1]);
  const std::optional<int> high = parts.size() >= 3 ? engine::ParseInt(parts[2]) : low;
  if (!low || !high) return std::nullopt;
  return DimensionData{value, *low, *high};
}

bool AppendRanges(const std::vector<std::string>& values, std::vector<DimensionData>& ranges) {
  for (const std::string& value : values) {
    std::optional<DimensionData> parsed = Parse(value);
    if (!parsed) {
      engine::Log::Error("GameCustomDimensions: cannot read the range of '{0}'", value);
      return false;
    }
    ranges.push_back(std::move(*parsed));
  }
  return true;
}

}  // namespace

engine::Ref<GameCustomDimensions> GameCustomDimensions::Instance() { return LoadFixedNameAsset(instance); }

void GameCustomDimensions::SetGameanalyticsCutomDimensions01() const {
  services::analytics::AnalyticsService::SetAllowedCustomDimensions(1, CutomDimensions01);
}

void GameCustomDimensions::SetGameanalyticsCutomDimensions02() const {
  services::analytics::AnalyticsService::SetAllowedCustomDimensions(2, CutomDimensions02);
}

// A failure in the first list stops the second from being read at all.
bool GameCustomDimensions::CopyDataFromList() {
  return AppendRanges(CutomDimensions01, CutomDimensions011) && AppendRanges(CutomDimensions02, CutomDimensions022);
}
