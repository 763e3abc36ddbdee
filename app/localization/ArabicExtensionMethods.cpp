#include "app/localization/ArabicExtensionMethods.h"

#include <algorithm>

#include "app/localization/LocalizationUtf8.h"
#include "app/localization/RightToLeftShaper.h"

bool ArabicExtensionMethods::IsArabicCharacter(char32_t c) {
  return std::any_of(ArabicPattern.begin(), ArabicPattern.end(),
                     [c](const Range& r) { return c >= r.first && c <= r.last; });
}

// Empty and whitespace-only texts hold no character of the ranges, so they need no test of their own.
bool ArabicExtensionMethods::HasArabicCharacters(std::string_view text) {
  const std::u32string codePoints = LocalizationUtf8::Decode(text);
  return std::any_of(codePoints.begin(), codePoints.end(), IsArabicCharacter);
}

std::string ArabicExtensionMethods::TryFixArabic(std::string_view source) {
  if (!HasArabicCharacters(source)) return std::string(source);
  return RightToLeftShaper::Shape(source);
}
