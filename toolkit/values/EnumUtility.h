#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// An enumeration gets descriptions by declaring, next to it (found by argument lookup), a function that returns
// its table: members without a description are left out.
//   enum class Rank { Low, High };
//   constexpr auto EnumDescriptionTable(Rank) {
//     return std::array{std::pair{Rank::Low, std::string_view("Low rank")}};
//   }
template<class E>
concept HasEnumDescriptionTable = std::is_enum_v<E> && requires(E e) {
  { EnumDescriptionTable(e) };
};

class EnumUtility {
 public:
  // The description of the member with this value; none when the value is not a described member.
  template<class E>
    requires std::is_enum_v<E>
  static std::optional<std::string> GetDescription(E value) {
    if constexpr (HasEnumDescriptionTable<E>) {
      for (const auto& [member, description] : EnumDescriptionTable(value)) {
        if (member == value) return std::string(description);
      }
    }
    return std::nullopt;
  }
};
