#pragma once

#include <cstdint>
#include <string_view>

// An item's rarity as the catalog names it.
struct ItemClass {
  static constexpr std::int32_t Common = 0;
  static constexpr std::int32_t Rare = 1;
  static constexpr std::int32_t Legendary = 2;

  std::int32_t index = Common;

  // The catalog "class" text, case-insensitive (ASCII); anything unknown, empty or absent is common.
  static ItemClass Parse(std::string_view text);
  // An absent text (null) is common too.
  static ItemClass Parse(const char* text) { return text != nullptr ? Parse(std::string_view(text)) : ItemClass{}; }

  friend bool operator==(const ItemClass&, const ItemClass&) = default;
};
