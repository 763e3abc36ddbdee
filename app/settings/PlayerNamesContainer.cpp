/*
 * Picks a random nickname from a list and can rebuild that list from text with one name per line.
 */
#include "app/settings/PlayerNamesContainer.h"

#include "engine/core/Log.h"
#include "toolkit/tools/ExtensionMethods.h"

std::string PlayerNamesContainer::GetRandomName() const {
  if (Names.empty()) {
    engine::Log::Error("PlayerNamesContainer has no names to pick from");
    return std::string();
  }
  return HalvernTools::ExtensionMethods::GetRandomItem(Names);
}

void PlayerNamesContainer::GenerateFromTextAsset(std::string_view text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    // "a\nb\n" gives "a", "b" and an empty name; empty text gives one empty name.
    names.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  Names = std::move(names);
}
