#pragma once

#include <string>
#include <string_view>

// Turns logical right-to-left text into what a renderer without bidi support draws left to right: Arabic letters in
// their joined presentation forms (lam-alef ligatures included), each line in visual order. The paragraph direction
// follows the first strong character, as the bidi algorithm says.
class RightToLeftShaper {
 public:
  // showTashkeel keeps the diacritics (harakat, shadda, sukun, superscript alef); without it they are dropped, since
  // presentation-form glyphs carry no mark placement. useHinduNumbers writes 0-9 as Arabic-Indic digits.
  static std::string Shape(std::string_view text, bool showTashkeel = false, bool useHinduNumbers = false);

  static bool IsTashkeel(char32_t c);
};
