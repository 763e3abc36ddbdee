/*
 * Decodes UTF-8 and rasterises glyphs on demand with stb_truetype into one single-channel atlas.
 * Load has to come first: GetGlyph caches whatever it produces, so a glyph requested without a
 * font is stored blank. A new glyph is packed left to right on the current shelf and marks the
 * atlas dirty, and TakeDirty hands that mark out once.
 */
#include "engine/window/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {

struct Font::Info {
  stbtt_fontinfo font;
};

// Needs pos inside the text. Each call moves pos forward by at least one byte, malformed input
// included, so a caller's loop ends. Malformed bytes give U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  int extra = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    ++pos;
    return 0xFFFD;
  }
  // A sequence cut off by the end of the text consumes all that is left.
  if (pos + static_cast<std::size_t>(extra) >= text.size()) {
    pos = text.size();
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    const unsigned char c = byte(pos + static_cast<std::size_t>(i));
    if ((c & 0xC0) != 0x80) {
      // Stops at the byte that broke the sequence, so that it is read next as a lead byte.
      pos += static_cast<std::size_t>(i);
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
    cp = (cp << 6) | (c & 0x3F);
  }
  pos += static_cast<std::size_t>(extra) + 1;
  return cp;
}

Font::Font() : atlas_(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0) {
  // The solid corner for untextured quads.
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) atlas_[static_cast<std::size_t>(y * kAtlasSize + x)] = 255;
  }
}

Font::~Font() = default;

std::vector<std::string> Font::DefaultPaths() {
  return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
          "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
          "/usr/share/fonts/truetype/freefont/FreeSans.ttf"};
}

bool Font::Load(const std::vector<std::string>& paths) {
  for (const std::string& candidate : paths) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(candidate, ec)) continue;
    std::ifstream in(candidate, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto info = std::make_unique<Info>();
    const int offset = bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    // Nothing is stored until a file has parsed, so a failed Load leaves the members as they were.
    if (offset < 0 || stbtt_InitFont(&info->font, bytes.data(), offset) == 0) continue;
    file_ = std::move(bytes);
    // The font info points into the file's bytes, which moved without reallocating.
    info->font.data = file_.data();
    info_ = std::move(info);
    path_ = candidate;
    // Scales font units so that ascent minus descent spans kBaseSize pixels; descent_ is normally
    // negative.
    scale_ = stbtt_ScaleForPixelHeight(&info_->font, kBaseSize);
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
    ascent_ = static_cast<float>(a) * scale_;
    descent_ = static_cast<float>(d) * scale_;
    lineGap_ = static_cast<float>(g) * scale_;
    return true;
  }
  return false;
}

const Font::Glyph& Font::GetGlyph(char32_t codePoint) {
  if (auto it = glyphs_.find(codePoint); it != glyphs_.end()) return it->second;
  // The entry exists before any early return below, so a blank result is cached too and not
  // attempted again.
  Glyph& glyph = glyphs_[codePoint];
  if (!info_) return glyph;
  const int cp = static_cast<int>(codePoint);
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&info_->font, cp, &advance, &bearing);
  glyph.advance = static_cast<float>(advance) * scale_;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(&info_->font, cp, scale_, scale_, &x0, &y0, &x1, &y1);
  const int w = x1 - x0;
  const int h = y1 - y0;
  // A space, for instance, has an advance but no bitmap.
  if (w <= 0 || h <= 0) return glyph;
  // When the row is full, the next shelf starts below the tallest glyph of this one. The 2 pixel
  // gaps keep neighbours out of filtered samples.
  if (penX_ + w + 2 > kAtlasSize) {
    penX_ = 4;
    penY_ += shelf_ + 2;
    shelf_ = 0;
  }
  if (penY_ + h + 2 > kAtlasSize) {
    // Warned once only. The glyph stays invisible but keeps its advance, so the text's spacing
    // holds.
    if (!fullReported_) Log::Warning("The font atlas is full; further glyphs are left out");
    fullReported_ = true;
    return glyph;
  }
  stbtt_MakeCodepointBitmap(&info_->font, atlas_.data() + penY_ * kAtlasSize + penX_, w, h, kAtlasSize, scale_,
                            scale_, cp);
  // Bitmap rows run downward from y0 (stb's y grows down); quads are y up.
  glyph.x0 = static_cast<float>(x0);
  glyph.x1 = static_cast<float>(x1);
  // The sign flip swaps the edges: a bitmap from -30 to 2 becomes a quad from -2 to 30.
  glyph.y0 = static_cast<float>(-y1);
  glyph.y1 = static_cast<float>(-y0);
  const float size = static_cast<float>(kAtlasSize);
  glyph.u0 = static_cast<float>(penX_) / size;
  glyph.u1 = static_cast<float>(penX_ + w) / size;
  // Atlas rows run downward, so the quad's bottom takes the larger v.
  glyph.v0 = static_cast<float>(penY_ + h) / size;  // bottom of the quad
  glyph.v1 = static_cast<float>(penY_) / size;
  glyph.visible = true;
  penX_ += w + 2;
  shelf_ = std::max(shelf_, h);
  dirty_ = true;
  return glyph;
}

float Font::Kerning(char32_t a, char32_t b) const {
  if (!info_) return 0.0f;
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(a), static_cast<int>(b))) *
         scale_;
}

bool Font::TakeDirty() {
  const bool was = dirty_;
  dirty_ = false;
  return was;
}

}  // namespace engine
