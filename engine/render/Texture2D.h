#pragma once

#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace engine {

// RGBA32 pixels, row 0 at the bottom. Reads outside the image clamp to its edge.
class Texture2D : public Asset {
  ENGINE_TYPE(Texture2D, "Engine.Texture2D", Asset)

 public:
  Texture2D() = default;
  // Sizes below 1 become 1; every pixel starts transparent black.
  Texture2D(int width, int height);

  // A texture made at run time, owned by the current Context.
  static Ref<Texture2D> Create(int width, int height, std::string name = "");

  int width() const { return width_; }
  int height() const { return height_; }
  Color32 GetPixel32(int x, int y) const;
  Color GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
  // Writes outside the image are ignored.
  void SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, Color32::FromColor(c)); }
  void SetPixel32(int x, int y, const Color32& c);
  const std::vector<Color32>& GetPixels32() const { return pixels_; }
  // Needs exactly width × height pixels; anything else is an error log and changes nothing.
  void SetPixels32(const std::vector<Color32>& pixels);
  // Uploads nothing headless; kept so callers read as they would with a device.
  void Apply() {}

 private:
  int width_ = 1;
  int height_ = 1;
  std::vector<Color32> pixels_ = std::vector<Color32>(1);
};

}  // namespace engine
