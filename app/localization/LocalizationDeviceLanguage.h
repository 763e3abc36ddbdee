#pragma once

#include <optional>
#include <string_view>

#include "engine/core/PerContext.h"

// The device's language, as authored language entries name the language they serve.
enum class SystemLanguage {
  Unknown = 0,
  Afrikaans,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  ChineseSimplified,
  ChineseTraditional,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hindi,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Malay,
  Norwegian,
  Persian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Urdu,
  Vietnamese,
};

// Where the device language comes from: the locale environment (LC_ALL, then LC_MESSAGES, then LANG), unless this
// Context has been told otherwise (tests, a command-line option).
class DeviceLanguage {
 public:
  static SystemLanguage Current();
  static void SetOverride(std::optional<SystemLanguage> language);
  // "ar_EG.UTF-8", "pt-BR", "zh_TW" ...; "C", "POSIX", empty and unknown codes give Unknown.
  static SystemLanguage FromLocaleName(std::string_view locale);

 private:
  inline static engine::PerContext<std::optional<SystemLanguage>> override_;
};
