/*
 * Measures UTF-8 text in UTF-16 code units by decoding one sequence after another, with malformed
 * bytes counted singly.
 */
#include "services/backend/DisplayNameRules.h"

namespace services::backend {

std::size_t DecodeUtf8At(std::string_view text, std::size_t at, std::uint32_t& codePoint) {
  const auto c = static_cast<unsigned char>(text[at]);
  std::size_t n = 0;
  std::uint32_t cp = 0;
  if (c < 0x80) {
    n = 1;
    cp = c;
  } else if ((c & 0xE0) == 0xC0) {
    n = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // Checked before the loop, so a sequence cut off by the end of the text is never read past it.
  if (at + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto cc = static_cast<unsigned char>(text[at + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Indexed by sequence length, the smallest value that needs that many bytes. C0 80 decodes to 0
  // with n = 2, which is below 0x80, so it is refused.
  constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kShortest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  codePoint = cp;
  return n;
}

int DisplayNameLength(std::string_view text) {
  int units = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = DecodeUtf8At(text, i, cp);
    if (n == 0) {
      ++units;
      ++i;
      continue;
    }
    units += cp >= 0x10000 ? 2 : 1;
    i += n;
  }
  return units;
}

}  // namespace services::backend
