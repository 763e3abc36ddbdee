/*
 * Turns the JSON text of per-version settings into a map, dropping the entries it cannot use
 * instead of failing the whole read.
 */
#include "backend/GameVirsionData.h"

#include <nlohmann/json.hpp>

namespace {

std::string Field(const nlohmann::json& entry, const char* name) {
  auto it = entry.find(name);
  if (it == entry.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  // Gives the number as JSON writes it: 12 becomes "12", but 1.10 becomes "1.1", so a version with
  // a trailing zero has to be authored as text.
  if (it->is_number()) return it->dump();
  return {};
}

}  // namespace

std::optional<GameVirsionData::ByVersion> GameVirsionData::Parse(std::string_view json) {
  // Hand-edited title data: a bad value must not throw.
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  ByVersion out;
  for (const auto& [version, entry] : doc.items()) {
    if (!entry.is_object()) continue;
    out[version] = GameVirsionData{Field(entry, "balance_version"), Field(entry, "cloudscript_version"),
                                   Field(entry, "photon_version")};
  }
  return out;
}
