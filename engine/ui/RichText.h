#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// A stretch of text with one style.
struct RichTextRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  float size = 0.0f;
  std::optional<Color> color;  // none: the widget's colour

  bool operator==(const RichTextRun& o) const {
    return text == o.text && bold == o.bold && italic == o.italic && size == o.size &&
           color.has_value() == o.color.has_value() && (!color || *color == *o.color);
  }
};

// The markup of rich text widgets: <b>, <i>, <size=N> (pixels, or N% of the base size), <color=#RRGGBB[AA]> or a colour
// name, each closed by its </tag>, and <noparse>...</noparse> for literal text. Anything else, including a closing tag
// with nothing open, is literal text.
class RichText {
 public:
  // Runs in reading order; adjacent text of the same style is merged. Empty runs are left out.
  static std::vector<RichTextRun> Parse(std::string_view text, float baseSize);
  // The text a reader sees: tags removed, noparse content kept.
  static std::string Strip(std::string_view text);
  // Makes text that the parser shows exactly as given (for player-supplied strings such as names).
  static std::string Escape(std::string_view text);
  // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a name (red, green, blue, white, black, yellow, cyan, magenta, grey,
  // gray, clear); empty when it is none of these.
  static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace engine
