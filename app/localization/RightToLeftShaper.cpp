#include "app/localization/RightToLeftShaper.h"

#include <fribidi.h>

#include <vector>

#include "app/localization/LocalizationUtf8.h"

namespace {

// Left behind by a ligature in the slot of the letter it swallowed.
constexpr char32_t kLigaturePlaceholder = 0xFEFF;

std::u32string ShapeLine(const std::u32string& line) {
  if (line.empty()) return line;
  std::vector<FriBidiChar> logical(line.begin(), line.end());
  std::vector<FriBidiChar> visual(logical.size());
  FriBidiParType direction = FRIBIDI_PAR_ON;
  const FriBidiLevel result = fribidi_log2vis(logical.data(), static_cast<FriBidiStrIndex>(logical.size()),
                                              &direction, visual.data(), nullptr, nullptr, nullptr);
  // Failure means fribidi could not allocate: show the text unshaped rather than nothing.
  if (result == 0) return line;
  std::u32string out;
  out.reserve(visual.size());
  for (FriBidiChar c : visual) {
    if (c != kLigaturePlaceholder) out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

}  // namespace

bool RightToLeftShaper::IsTashkeel(char32_t c) { return (c >= 0x064B && c <= 0x0652) || c == 0x0670; }

std::string RightToLeftShaper::Shape(std::string_view text, bool showTashkeel, bool useHinduNumbers) {
  std::u32string source = LocalizationUtf8::Decode(text);
  std::u32string prepared;
  prepared.reserve(source.size());
  for (char32_t c : source) {
    if (!showTashkeel && IsTashkeel(c)) continue;
    if (useHinduNumbers && c >= U'0' && c <= U'9') c = 0x0660 + (c - U'0');
    prepared.push_back(c);
  }
  // Each line is its own paragraph: reordering across a line break would swap the lines' contents.
  std::u32string out;
  out.reserve(prepared.size());
  std::size_t start = 0;
  while (true) {
    const std::size_t end = prepared.find(U'\n', start);
    out += ShapeLine(prepared.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start));
    if (end == std::u32string::npos) break;
    out.push_back(U'\n');
    start = end + 1;
  }
  return LocalizationUtf8::Encode(out);
}
