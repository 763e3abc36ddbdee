#pragma once

#include <array>
#include <string>
#include <string_view>

// The Arabic test and the one-call shaping used for every text that may hold Arabic (localized texts, player names).
class ArabicExtensionMethods {
 public:
  struct Range {
    char32_t first;
    char32_t last;
  };
  // Arabic, Arabic Supplement, part of Presentation Forms-A and Presentation Forms-B without its last code points.
  static constexpr std::array<Range, 4> ArabicPattern{{
      {0x0600, 0x06FF},
      {0x0750, 0x077F},
      {0xFB50, 0xFC3F},
      {0xFE70, 0xFEFC},
  }};

  static bool IsArabicCharacter(char32_t c);
  // False for empty and whitespace-only text.
  static bool HasArabicCharacters(std::string_view text);
  // The shaped text (default shaping options) when it has Arabic characters, else the text unchanged.
  static std::string TryFixArabic(std::string_view source);
};
