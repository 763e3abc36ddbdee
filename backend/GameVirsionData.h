#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// One application version's entry of the title data's "GameVersionData": which catalog, cloud-function revision and
// realtime application version that build uses.
struct GameVirsionData {
  std::string balance_version;
  // A decimal integer as text.
  std::string cloudscript_version;
  std::string photon_version;

  using ByVersion = std::map<std::string, GameVirsionData, std::less<>>;

  // The value of "GameVersionData": a JSON object from application version text to its entry. Null when the text is
  // not a JSON object. An entry that is not an object is left out; a field that is not text reads empty, a number
  // as its digits.
  static std::optional<ByVersion> Parse(std::string_view json);
};
