#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace services::analytics {

enum class ProgressionStatus : int { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

std::string_view ProgressionStatusName(ProgressionStatus status);

// The local analytics service of the current Context. Each event becomes one JSON line
//   {"kind":"design","id":"MainMenu:FirstOpenMainMenu","fields":{},"dims":{"1":"...","2":"..."},"time":"..."}
// appended to <data folder>/analytics.jsonl, or kept in memory only when the Context has no data folder.
// Progression events carry "kind":"progression", the progression name as "id" and a "status".
class AnalyticsService {
 public:
  static constexpr std::string_view kFileName = "analytics.jsonl";

  // Dimension 1 or 2. Values set later must be one of these; an empty list allows none.
  static void SetAllowedCustomDimensions(int dimension, std::vector<std::string> values);
  static const std::vector<std::string>& AllowedCustomDimensions(int dimension);
  static void Initialize();
  static bool IsInitialized();

  static void DesignEvent(std::string_view eventId);
  // `fields` must be a JSON object; anything else is sent as no fields.
  static void DesignEvent(std::string_view eventId, const nlohmann::json& fields);
  static void ProgressionEvent(ProgressionStatus status, std::string_view progression);

  // A value outside the allowed list is refused with a warning and the dimension keeps its value.
  static void SetCustomDimension(int dimension, std::string_view value);
  static const std::string& CustomDimension(int dimension);

  // Every event of this Context so far, in order.
  static const std::vector<nlohmann::ordered_json>& Events();
  // The file events go to; none in memory mode.
  static std::optional<std::filesystem::path> File();
  // Reads an event file back, one JSON object per line; lines that do not parse are skipped.
  static std::vector<nlohmann::ordered_json> ReadFile(const std::filesystem::path& file);
};

}  // namespace services::analytics
