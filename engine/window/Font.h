#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// The next code point of UTF-8 text at `pos` (advanced past it); U+FFFD for a malformed sequence.
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

// A TrueType font rasterised through stb_truetype into one 8-bit atlas, glyph by glyph as text first needs them, at
// one base size that quads scale from. The atlas's corner texel is solid, so untextured quads share the texture.
class Font {
 public:
  static constexpr int kAtlasSize = 1024;
  static constexpr float kBaseSize = 40.0f;

  struct Glyph {
    // Quad corners relative to the pen at the base size, y up from the baseline.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
    bool visible = false;
  };

  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The usual places of the fonts Debian packages; the first that exists is used.
  static std::vector<std::string> DefaultPaths();
  // False when no file of `paths` is a readable font.
  bool Load(const std::vector<std::string>& paths);
  bool loaded() const { return info_ != nullptr; }
  const std::string& path() const { return path_; }

  const Glyph& GetGlyph(char32_t codePoint);
  float Kerning(char32_t a, char32_t b) const;
  // At the base size: baseline to the top of the tallest glyph, to the bottom (negative), and the line height.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }

  // Texture coordinates of the solid corner.
  static constexpr float kSolidU = 0.5f / kAtlasSize;
  const std::vector<std::uint8_t>& atlas() const { return atlas_; }
  // Whether the atlas changed since the last call.
  bool TakeDirty();

 private:
  struct Info;
  std::unique_ptr<Info> info_;
  std::vector<unsigned char> file_;
  std::string path_;
  float scale_ = 1.0f;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  std::vector<std::uint8_t> atlas_;
  bool dirty_ = true;
  bool fullReported_ = false;
  // Shelf packing: the pen and the current shelf's height.
  int penX_ = 4, penY_ = 4, shelf_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace engine
