/*
 * Maps a catalog rarity word to its index after lowering ASCII letters: "RARE" gives 1, an
 * unlisted "epic" 0.
 */
#include "app/items/ItemClass.h"

#include <string>

ItemClass ItemClass::Parse(std::string_view text) {
  if (text.empty()) return ItemClass{};
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lower == "rare") return ItemClass{Rare};
  if (lower == "legendary") return ItemClass{Legendary};
  return ItemClass{Common};
}
