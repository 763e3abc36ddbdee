#pragma once

#include <string>
#include <vector>

// One text per language index.
struct StringLocalized {
  std::vector<std::string> texts;

  // The current language's text, or the default language's when that one is empty or missing; "" without texts.
  std::string GetText() const;
  // The text shaped for display.
  std::string ToString() const;
  StringLocalized Clone() const { return *this; }
};

// One font asset id per language index; empty means none.
struct FontLocalized {
  std::vector<std::string> fonts;

  // The current language's font, or the default language's when that entry is empty or missing; none without fonts.
  std::string GetFont() const;
  FontLocalized Clone() const { return *this; }
};
