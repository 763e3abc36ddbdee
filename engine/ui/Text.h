#pragma once

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine {

// Upper, middle and lower place the text box's lines by its height; midline places the middle of the text's
// x-height on the box's middle.
enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
  MidlineLeft,
  MidlineCenter,
  MidlineRight,
};

// A text widget. Right-to-left text arrives already shaped. With richText on, the markup of RichText is styling;
// player-supplied strings should pass through RichText::Escape first.
class Text : public Graphic {
  ENGINE_TYPE(Text, "Engine.Text", Graphic)

 public:
  Text() = default;
  Text(const Text& other) = default;

  std::string text;
  float fontSize = 14.0f;
  TextAlignment alignment = TextAlignment::UpperLeft;
  bool richText = true;
  float lineSpacing = 1.0f;
  // A font asset id; empty for the default font.
  std::string font;

  // What a reader sees: the markup removed when richText is on, else the text as it is.
  std::string GetParsedText() const;
  // Styled runs; a single plain run when richText is off.
  std::vector<RichTextRun> GetRuns() const;
};

}  // namespace engine
