#pragma once

#include <string>

#include "app/localization/LocalizationDeviceLanguage.h"

// One language of the localization asset. Fonts are the text widgets' font asset ids; empty means none.
struct LanguageData {
  // Its position in LocalizationResource::Languages, rewritten when the asset is set up.
  int index = 0;
  SystemLanguage systemLanguage = SystemLanguage::Unknown;
  std::string name;
  float lineSpacing = 1.0f;
  std::string font;

  bool operator==(const LanguageData&) const = default;
};
