#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

struct CanvasDrawList;
class Font;
struct SceneDrawList;

// The OpenGL side of the window: draws scene and canvas lists into an offscreen frame (so a frame can be read back
// after it was shown) and copies it to the window. Needs the window's context current.
class Painter {
 public:
  Painter() = default;
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // False, with the reason in `error`, when a shader or the frame cannot be made.
  bool Init(std::string& error);
  // Sizes the frame; clears it to `background`.
  void BeginFrame(int width, int height, const Color& background);
  // One camera's view: its depth cleared, then its solids lit and its blended triangles over them.
  void DrawScene(const SceneDrawList& list, const Matrix4x4& viewProjection);
  void DrawCanvas(const CanvasDrawList& list, Font& font);
  // Copies the frame to the window's back buffer.
  void Present(int windowWidth, int windowHeight);
  // RGBA, rows from the bottom.
  std::vector<std::uint8_t> ReadPixels() const;
  void Finish() const;
  int width() const { return width_; }
  // Frees the GL objects while the context is still current; the destructor calls it too.
  void Release();
  int height() const { return height_; }

 private:
  struct Mesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
  };
  void MakeMesh(Mesh& mesh, const std::vector<float>& vertices, const std::vector<unsigned>& indices);

  unsigned litProgram_ = 0, flatProgram_ = 0;
  int litMvp_ = -1, litModel_ = -1, litColor_ = -1, flatMvp_ = -1, flatTexture_ = -1;
  Mesh cube_, sphere_, cylinder_;
  unsigned streamVao_ = 0, streamVbo_ = 0;
  unsigned atlas_ = 0;
  unsigned fbo_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
