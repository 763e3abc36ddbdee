/*
 * Works out the user's language from an override or, failing that, from the locale environment
 * variables. A locale name is cut down to its language and region parts, and the language is
 * looked up in a table of lower-case codes. Chinese is handled apart from the table because its
 * region or script decides between the traditional and simplified variants.
 */
#include "app/localization/LocalizationDeviceLanguage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Several codes may map to one language, as "no", "nb" and "nn" do. Codes must be lower case,
// since the lookup compares them with lowered text.
struct Code {
  std::string_view code;
  SystemLanguage language;
};

// ISO 639 codes; some languages have an older code still found in locales.
constexpr Code kCodes[] = {
    {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},     {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},   {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},     {"iw", SystemLanguage::Hebrew},
    {"hi", SystemLanguage::Hindi},      {"hu", SystemLanguage::Hungarian},  {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},     {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian}, {"ms", SystemLanguage::Malay},      {"no", SystemLanguage::Norwegian},
    {"nb", SystemLanguage::Norwegian},  {"nn", SystemLanguage::Norwegian},  {"fa", SystemLanguage::Persian},
    {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},    {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},  {"es", SystemLanguage::Spanish},    {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},    {"uk", SystemLanguage::Ukrainian},
    {"ur", SystemLanguage::Urdu},       {"vi", SystemLanguage::Vietnamese},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  // Taking unsigned char matters: std::tolower is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// A missing or unlisted region gives the general Chinese value instead of a guess at the script.
SystemLanguage Chinese(std::string_view region) {
  const std::string r = Lower(region);
  if (r == "tw" || r == "hk" || r == "mo" || r == "hant") return SystemLanguage::ChineseTraditional;
  if (r == "cn" || r == "sg" || r == "hans") return SystemLanguage::ChineseSimplified;
  return SystemLanguage::Chinese;
}

}  // namespace

// "pt_BR.UTF-8" is cut to "pt_BR" and yields Portuguese; "zh_TW" yields ChineseTraditional. "C"
// matches no code and yields Unknown.
SystemLanguage DeviceLanguage::FromLocaleName(std::string_view locale) {
  // language[_region][.charset][@modifier]
  const std::size_t cut = locale.find_first_of(".@");
  if (cut != std::string_view::npos) locale = locale.substr(0, cut);
  const std::size_t sep = locale.find_first_of("_-");
  // Without a separator sep is npos, so substr takes the whole name as the language.
  const std::string language = Lower(locale.substr(0, sep));
  const std::string_view region = sep == std::string_view::npos ? std::string_view() : locale.substr(sep + 1);
  if (language == "zh") return Chinese(region);
  for (const Code& c : kCodes) {
    if (c.code == language) return c.language;
  }
  return SystemLanguage::Unknown;
}

SystemLanguage DeviceLanguage::Current() {
  // An override wins even when it holds Unknown. The first star reaches the optional, the second
  // its value.
  if (override_->has_value()) return **override_;
  // The order follows POSIX precedence. The first non-empty variable decides alone: with LC_ALL=C
  // the result is Unknown even if LANG names French.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return FromLocaleName(value);
  }
  return SystemLanguage::Unknown;
}

// Passing nullopt removes the override, so Current reads the environment again.
void DeviceLanguage::SetOverride(std::optional<SystemLanguage> language) { *override_ = std::move(language); }
