#pragma once

#include <optional>
#include <string>

#include "app/localization/LocalizedObject.h"
#include "app/localization/StringLocalized.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// A text widget's text and font per language, on the widget's own object.
class TextLocalized : public LocalizedObject {
  ENGINE_TYPE(TextLocalized, "TextLocalized", LocalizedObject)

 public:
  TextLocalized() = default;
  TextLocalized(const TextLocalized&) = default;

  bool ApplyText = true;
  bool ApplyFont = true;

 private:
  engine::NonSerialized<engine::Ref<engine::Text>> text;
  // The language's font last applied; none until one is.
  engine::NonSerialized<std::optional<std::string>> tempFont;

 public:
  StringLocalized context;
  FontLocalized overrideFonts;

  // Language `index`'s text (shaped) and line spacing, then its font (an override font first), then the Arabic
  // font when the text turns out Arabic. A text or font entry missing for the language leaves that part as it was.
  void LanguageChanged(LanguageData languageData) override;
  // The font of the first Arabic language while the text has Arabic characters, else the language's font.
  void ApplyArabicFontIfAny();

  const std::optional<std::string>& TempFont() const { return tempFont; }

 private:
  engine::Text* Widget();
};
