/*
 * Both readers branch on richText, leaving markup to RichText.
 */
#include "engine/ui/Text.h"

namespace engine {

std::string Text::GetParsedText() const { return richText ? RichText::Strip(text) : text; }

std::vector<RichTextRun> Text::GetRuns() const {
  if (richText) return RichText::Parse(text, fontSize);
  // Empty plain text yields no runs, not one empty run.
  if (text.empty()) return {};
  return {RichTextRun{text, false, false, fontSize, std::nullopt}};
}

}  // namespace engine
