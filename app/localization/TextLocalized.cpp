#include "app/localization/TextLocalized.h"

#include <optional>

#include "app/localization/ArabicExtensionMethods.h"
#include "app/localization/LocalizationResource.h"

engine::Text* TextLocalized::Widget() {
  if (!*text) *text = GetComponent<engine::Text>();
  return text->TryGet();
}

void TextLocalized::LanguageChanged(LanguageData languageData) {
  engine::Text* widget = Widget();
  if (widget == nullptr) return;
  const int i = languageData.index;
  if (ApplyText && i >= 0 && static_cast<std::size_t>(i) < context.texts.size()) {
    widget->text = ArabicExtensionMethods::TryFixArabic(context.texts[i]);
    widget->lineSpacing = languageData.lineSpacing;
  }
  if (ApplyFont) {
    const bool overridden =
        i >= 0 && static_cast<std::size_t>(i) < overrideFonts.fonts.size() && !overrideFonts.fonts[i].empty();
    widget->font = overridden ? overrideFonts.fonts[i] : languageData.font;
    *tempFont = widget->font;
  }
  ApplyArabicFontIfAny();
}

void TextLocalized::ApplyArabicFontIfAny() {
  engine::Text* widget = Widget();
  if (widget == nullptr) return;
  if (ArabicExtensionMethods::HasArabicCharacters(widget->text)) {
    // Without a language that serves Arabic the font stays as it is.
    if (std::optional<LanguageData> arabic = LocalizationResource::FindLanguage(SystemLanguage::Arabic)) {
      widget->font = arabic->font;
    }
  } else if (tempFont->has_value()) {
    // With no language font applied yet (ApplyFont off) the widget keeps the font it has.
    widget->font = **tempFont;
  }
}
