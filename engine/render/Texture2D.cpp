/*
 * Keeps the pixels row by row in one array of exactly width times height entries, a size that
 * SetPixels32 preserves and that the pixel accessors rely on for indexing.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <memory>

#include "engine/core/Context.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace engine {

// The pixel count uses the sizes already raised to 1, which needs width_ and height_ declared
// before pixels_: 0x4 becomes 1x4 with 4 pixels.
Texture2D::Texture2D(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

Ref<Texture2D> Texture2D::Create(int width, int height, std::string name) {
  auto t = std::make_unique<Texture2D>(width, height);
  t->SetName(std::move(name));
  return Context::Current().Keep(std::move(t));
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // In an image 4 wide, (1, 2) is entry 2 * 4 + 1 = 9.
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Texture2D::SetPixel32(int x, int y, const Color32& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = c;
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
  if (pixels.size() != pixels_.size()) {
    Log::Error(Format("Texture2D.SetPixels32: {0} pixels given for a {1}x{2} texture", pixels.size(), width_, height_));
    return;
  }
  pixels_ = pixels;
}

}  // namespace engine
