#include "app/localization/StringLocalized.h"

#include "app/localization/ArabicExtensionMethods.h"
#include "app/localization/LocalizationResource.h"

namespace {

// The entry of the current language, else the default language's. A saved index beyond the array counts as empty.
const std::string& Pick(const std::vector<std::string>& entries) {
  static const std::string none;
  const int current = LocalizationResource::CurrentLanguageIndex();
  if (current >= 0 && static_cast<std::size_t>(current) < entries.size() && !entries[current].empty()) {
    return entries[current];
  }
  constexpr int fallback = LocalizationResource::DefaultLanguageIndex;
  if (static_cast<std::size_t>(fallback) < entries.size()) return entries[fallback];
  return none;
}

}  // namespace

std::string StringLocalized::GetText() const {
  if (texts.empty()) return std::string();
  return Pick(texts);
}

std::string StringLocalized::ToString() const { return ArabicExtensionMethods::TryFixArabic(GetText()); }

std::string FontLocalized::GetFont() const {
  if (fonts.empty()) return std::string();
  return Pick(fonts);
}
