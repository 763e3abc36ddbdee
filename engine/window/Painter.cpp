/*
 * Renders scene and canvas draw lists with OpenGL into an offscreen framebuffer, through a lit
 * program for three unit solids and a flat one for streamed coloured triangles and text. Init
 * builds the programs, meshes, stream buffer and atlas texture once; a frame then goes through
 * BeginFrame, a DrawScene per view, DrawCanvas and Present, and its pixels can still be read
 * afterwards. The drawing methods share the stream buffer, the atlas and GL's global state, so
 * they set what they need and undo what would spoil a later clear or copy. gl::Load has to succeed
 * before Init.
 */
#include "engine/window/Painter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/window/CanvasDrawList.h"
#include "engine/window/Font.h"
#include "engine/window/GlFunctions.h"
#include "engine/window/SceneDrawList.h"

namespace engine {

namespace {

// The normal leaves here with whatever length the model's scale gives it; the fragment shader
// normalises it per pixel, since interpolation changes its length as well.
constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
out vec3 vNormal;
void main() {
  gl_Position = uMvp * vec4(aPosition, 1.0);
  vNormal = mat3(uModel) * aNormal;
})";

// One sun from above and behind the usual camera, with enough ambient light that hue survives shading.
constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
out vec4 oColor;
void main() {
  float sun = max(dot(normalize(vNormal), normalize(vec3(0.35, 0.85, -0.4))), 0.0);
  oColor = vec4(uColor.rgb * (0.55 + 0.45 * sun), uColor.a);
})";

// Scene triangles use the atlas's solid corner; canvas text its glyphs.
constexpr const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
out vec4 vColor;
out vec2 vUv;
void main() {
  gl_Position = uMvp * vec4(aPosition, 1.0);
  vColor = aColor;
  vUv = aUv;
})";

// The atlas has one channel, read as coverage that multiplies the alpha: a vertex alpha of 0.5 on
// a texel of 0.5 gives 0.25, and the solid corner leaves the vertex colour unchanged.
constexpr const char* kFlatFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r); })";

// Returns 0 on failure, with the driver's log (cut to 1023 characters) in `error` and the shader
// already deleted. `error` is untouched on success.
unsigned CompileShader(unsigned type, const char* source, std::string& error) {
  const unsigned shader = gl::CreateShader(type);
  gl::ShaderSource(shader, 1, &source, nullptr);
  gl::CompileShader(shader);
  int ok = 0;
  gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    std::array<char, 1024> log{};
    gl::GetShaderInfoLog(shader, static_cast<int>(log.size()), nullptr, log.data());
    error = log.data();
    gl::DeleteShader(shader);
    return 0;
  }
  return shader;
}

// The fragment shader is compiled only if the vertex shader succeeded, so `error` keeps the first
// failure. The caller owns the returned program; 0 means nothing is left to free.
unsigned LinkProgram(const char* vertex, const char* fragment, std::string& error) {
  const unsigned vs = CompileShader(GL_VERTEX_SHADER, vertex, error);
  const unsigned fs = vs != 0 ? CompileShader(GL_FRAGMENT_SHADER, fragment, error) : 0;
  if (fs == 0) {
    if (vs != 0) gl::DeleteShader(vs);
    return 0;
  }
  const unsigned program = gl::CreateProgram();
  gl::AttachShader(program, vs);
  gl::AttachShader(program, fs);
  gl::LinkProgram(program);
  // The shader objects are no longer needed whether or not the link worked. GL only marks an
  // attached shader for deletion and frees it together with its program.
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  int ok = 0;
  gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    std::array<char, 1024> log{};
    gl::GetProgramInfoLog(program, static_cast<int>(log.size()), nullptr, log.data());
    error = log.data();
    gl::DeleteProgram(program);
    return 0;
  }
  return program;
}

// Vertex layout of the solids: position then normal.
void PushVertex(std::vector<float>& v, float x, float y, float z, float nx, float ny, float nz) {
  v.insert(v.end(), {x, y, z, nx, ny, nz});
}

// Builds a cube of edge 1 around the origin. Each face has its own four vertices, 24 in all,
// because a corner shared between faces could hold only one normal and the edges would shade as if
// rounded.
void CubeMesh(std::vector<float>& v, std::vector<unsigned>& idx) {
  const std::array<std::array<float, 3>, 6> normals{{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
  for (const auto& n : normals) {
    // Two axes across the face.
    const std::array<float, 3> a = n[0] != 0 ? std::array<float, 3>{0, 1, 0} : std::array<float, 3>{1, 0, 0};
    // The cross product of n and a. For n = (1,0,0) and a = (0,1,0) it gives (0,0,1), so the
    // face's corners are 0.5 * (1, s, t).
    const std::array<float, 3> b{n[1] * a[2] - n[2] * a[1], n[2] * a[0] - n[0] * a[2], n[0] * a[1] - n[1] * a[0]};
    const unsigned base = static_cast<unsigned>(v.size() / 6);
    for (const auto& [s, t] : std::array<std::array<float, 2>, 4>{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}}) {
      PushVertex(v, 0.5f * (n[0] + s * a[0] + t * b[0]), 0.5f * (n[1] + s * a[1] + t * b[1]),
                 0.5f * (n[2] + s * a[2] + t * b[2]), n[0], n[1], n[2]);
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

// Builds a sphere of radius 1, not diameter 1, so callers scale it by the radius; on a unit sphere
// the position doubles as the normal. Both loops include their end value, which repeats the first
// column at the seam and gives 13 rows of 21 vertices.
void SphereMesh(std::vector<float>& v, std::vector<unsigned>& idx) {
  constexpr int kRings = 12, kSegments = 20;
  for (int r = 0; r <= kRings; ++r) {
    const float phi = 3.14159265f * static_cast<float>(r) / kRings;
    for (int s = 0; s <= kSegments; ++s) {
      const float theta = 6.2831853f * static_cast<float>(s) / kSegments;
      const float x = std::sin(phi) * std::cos(theta), y = std::cos(phi), z = std::sin(phi) * std::sin(theta);
      PushVertex(v, x, y, z, x, y, z);
    }
  }
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      // b is the vertex one row below a, 21 further on. The quads at the poles collapse to a
      // single triangle, as one of their rows is a single point.
      const unsigned a = static_cast<unsigned>(r * (kSegments + 1) + s), b = a + kSegments + 1;
      idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
}

// Builds the side wall only, with radius 1 and height 1 and no caps; AddCollider in
// SceneDrawList.cpp covers the open ends with spheres. Vertices alternate bottom and top, so
// segment s starts at index 2s.
void CylinderMesh(std::vector<float>& v, std::vector<unsigned>& idx) {
  constexpr int kSegments = 20;
  for (int s = 0; s <= kSegments; ++s) {
    const float theta = 6.2831853f * static_cast<float>(s) / kSegments;
    const float x = std::cos(theta), z = std::sin(theta);
    PushVertex(v, x, -0.5f, z, x, 0, z);
    PushVertex(v, x, 0.5f, z, x, 0, z);
  }
  for (unsigned s = 0; s < kSegments; ++s) {
    const unsigned a = s * 2;
    idx.insert(idx.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
}

// The result is uploaded with the transpose flag off, so m[i] has to run down the columns.
std::array<float, 16> Columns(const Matrix4x4& m) {
  std::array<float, 16> out{};
  for (int i = 0; i < 16; ++i) out[static_cast<std::size_t>(i)] = m[i];
  return out;
}

}  // namespace

// A context is needed here only if GL objects remain; after an earlier Release every handle is 0
// and no GL function is called.
Painter::~Painter() { Release(); }

// Handles are tested and then zeroed, so calling this twice, or after an Init that failed halfway,
// frees each object once.
void Painter::Release() {
  for (Mesh* m : {&cube_, &sphere_, &cylinder_}) {
    if (m->vao != 0) gl::DeleteVertexArrays(1, &m->vao);
    if (m->vbo != 0) gl::DeleteBuffers(1, &m->vbo);
    if (m->ibo != 0) gl::DeleteBuffers(1, &m->ibo);
    *m = Mesh{};
  }
  if (streamVao_ != 0) gl::DeleteVertexArrays(1, &streamVao_);
  if (streamVbo_ != 0) gl::DeleteBuffers(1, &streamVbo_);
  if (atlas_ != 0) gl::DeleteTextures(1, &atlas_);
  if (fbo_ != 0) gl::DeleteFramebuffers(1, &fbo_);
  if (colorBuffer_ != 0) gl::DeleteRenderbuffers(1, &colorBuffer_);
  if (depthBuffer_ != 0) gl::DeleteRenderbuffers(1, &depthBuffer_);
  if (litProgram_ != 0) gl::DeleteProgram(litProgram_);
  if (flatProgram_ != 0) gl::DeleteProgram(flatProgram_);
  streamVao_ = streamVbo_ = atlas_ = fbo_ = colorBuffer_ = depthBuffer_ = litProgram_ = flatProgram_ = 0;
}

// The vertex array has to be bound first, because it records the index buffer binding and the
// attribute layout. It is unbound at the end so that later buffer bindings cannot alter this mesh.
void Painter::MakeMesh(Mesh& mesh, const std::vector<float>& vertices, const std::vector<unsigned>& indices) {
  gl::GenVertexArrays(1, &mesh.vao);
  gl::BindVertexArray(mesh.vao);
  gl::GenBuffers(1, &mesh.vbo);
  gl::BindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
  gl::GenBuffers(1, &mesh.ibo);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)), indices.data(),
                 GL_STATIC_DRAW);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
  mesh.indexCount = static_cast<int>(indices.size());
  gl::BindVertexArray(0);
}

// Stops at the first program that fails. A lit program made before that stays in litProgram_ until
// Release.
bool Painter::Init(std::string& error) {
  litProgram_ = LinkProgram(kLitVertex, kLitFragment, error);
  flatProgram_ = litProgram_ != 0 ? LinkProgram(kFlatVertex, kFlatFragment, error) : 0;
  if (flatProgram_ == 0) return false;
  litMvp_ = gl::GetUniformLocation(litProgram_, "uMvp");
  litModel_ = gl::GetUniformLocation(litProgram_, "uModel");
  litColor_ = gl::GetUniformLocation(litProgram_, "uColor");
  flatMvp_ = gl::GetUniformLocation(flatProgram_, "uMvp");
  flatTexture_ = gl::GetUniformLocation(flatProgram_, "uTexture");

  const auto make = [this](Mesh& mesh, void (*build)(std::vector<float>&, std::vector<unsigned>&)) {
    std::vector<float> v;
    std::vector<unsigned> i;
    build(v, i);
    MakeMesh(mesh, v, i);
  };
  make(cube_, CubeMesh);
  make(sphere_, SphereMesh);
  make(cylinder_, CylinderMesh);

  // Streamed vertices: position (3), colour (4), uv (2).
  gl::GenVertexArrays(1, &streamVao_);
  gl::BindVertexArray(streamVao_);
  gl::GenBuffers(1, &streamVbo_);
  gl::BindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  const int stride = 9 * sizeof(float);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(7 * sizeof(float)));
  gl::BindVertexArray(0);

  gl::GenTextures(1, &atlas_);
  gl::BindTexture(GL_TEXTURE_2D, atlas_);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Storage only, without pixels: DrawCanvas fills it through TexSubImage2D, which cannot create
  // the storage itself. The size has to match the font's atlas.
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);

  gl::GenFramebuffers(1, &fbo_);
  gl::GenRenderbuffers(1, &colorBuffer_);
  gl::GenRenderbuffers(1, &depthBuffer_);
  return true;
}

void Painter::BeginFrame(int width, int height, const Color& background) {
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  // Storage is made again only when the size changes. The first frame also passes here, since
  // width_ and height_ start at 0, and that is when the buffers are attached to the framebuffer.
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    gl::BindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  }
  gl::Viewport(0, 0, width, height);
  // A clear obeys the scissor rectangle, so a leftover one would leave part of the old frame
  // standing.
  gl::Disable(GL_SCISSOR_TEST);
  gl::ClearColor(background.r, background.g, background.b, 1.0f);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Painter::DrawScene(const SceneDrawList& list, const Matrix4x4& viewProjection) {
  // Colour is kept, so several views can be drawn over one another in the same frame without an
  // earlier view's depth hiding a later one.
  gl::Clear(GL_DEPTH_BUFFER_BIT);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthMask(GL_TRUE);
  // The world is left-handed and the view turns it into GL's right-handed space: windings flip, so no culling.
  gl::Disable(GL_CULL_FACE);
  // Solids are drawn opaque, whatever their colour's alpha.
  gl::Disable(GL_BLEND);
  gl::UseProgram(litProgram_);
  for (const SolidDraw& s : list.solids) {
    const Mesh& mesh = s.shape == SolidShape::Cube ? cube_ : s.shape == SolidShape::Sphere ? sphere_ : cylinder_;
    // The model matrix applies first, then the camera's. The lit shader also gets the model alone,
    // to turn normals into world space.
    const std::array<float, 16> mvp = Columns(viewProjection * s.model);
    const std::array<float, 16> model = Columns(s.model);
    gl::UniformMatrix4fv(litMvp_, 1, GL_FALSE, mvp.data());
    gl::UniformMatrix4fv(litModel_, 1, GL_FALSE, model.data());
    gl::Uniform4f(litColor_, s.color.r, s.color.g, s.color.b, s.color.a);
    gl::BindVertexArray(mesh.vao);
    gl::DrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
  }
  if (!list.triangles.empty()) {
    std::vector<float> stream;
    stream.reserve(list.triangles.size() * 9);
    for (const ColorVertex& v : list.triangles) {
      // kSolidU serves for both u and v: it is the centre of texel 0 along either side, so linear
      // filtering reads that texel alone.
      stream.insert(stream.end(), {v.x, v.y, v.z, v.r, v.g, v.b, v.a, Font::kSolidU, Font::kSolidU});
    }
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested, so solids hide the triangles behind them, but it is not written, so
    // triangles do not hide one another. They blend in list order, unsorted.
    gl::DepthMask(GL_FALSE);
    gl::UseProgram(flatProgram_);
    const std::array<float, 16> mvp = Columns(viewProjection);
    gl::UniformMatrix4fv(flatMvp_, 1, GL_FALSE, mvp.data());
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, atlas_);
    gl::Uniform1i(flatTexture_, 0);
    gl::BindVertexArray(streamVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.size() * sizeof(float)), stream.data(),
                   GL_STREAM_DRAW);
    gl::DrawArrays(GL_TRIANGLES, 0, static_cast<int>(list.triangles.size()));
    // Clearing depth obeys this mask; left off, the next view or frame would keep the old depth
    // values.
    gl::DepthMask(GL_TRUE);
  }
  gl::BindVertexArray(0);
}

void Painter::DrawCanvas(const CanvasDrawList& list, Font& font) {
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, atlas_);
  // This comes before the return for an empty list because TakeDirty resets the flag: once it
  // answers true, the upload has to happen or the change is lost.
  if (font.TakeDirty()) {
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Font::kAtlasSize, Font::kAtlasSize, GL_RED, GL_UNSIGNED_BYTE,
                      font.atlas().data());
  }
  if (list.vertices.empty()) return;
  std::vector<float> stream;
  stream.reserve(list.vertices.size() * 9);
  for (const UiVertex& v : list.vertices) stream.insert(stream.end(), {v.x, v.y, 0.0f, v.r, v.g, v.b, v.a, v.u, v.v});
  // The canvas lies over the scene whatever its depth, and later vertices cover earlier ones.
  gl::Disable(GL_DEPTH_TEST);
  gl::Enable(GL_BLEND);
  gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl::UseProgram(flatProgram_);
  // One unit is one pixel with the origin at the bottom left, the same system the scissor uses. In
  // a frame 1280 wide, x = 640 lands in the middle.
  const std::array<float, 16> ortho =
      Columns(Matrix4x4::Ortho(0.0f, static_cast<float>(width_), 0.0f, static_cast<float>(height_), -1.0f, 1.0f));
  gl::UniformMatrix4fv(flatMvp_, 1, GL_FALSE, ortho.data());
  gl::Uniform1i(flatTexture_, 0);
  gl::BindVertexArray(streamVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.size() * sizeof(float)), stream.data(),
                 GL_STREAM_DRAW);
  for (const UiBatch& b : list.batches) {
    if (b.clipped) {
      gl::Enable(GL_SCISSOR_TEST);
      // Rounds outwards so that partly covered pixels stay: 10.3 to 20.2 becomes x 10 with width
      // 11. The width and height are kept at 0 or more because GL rejects negative ones.
      const int x0 = static_cast<int>(std::floor(b.x0)), y0 = static_cast<int>(std::floor(b.y0));
      gl::Scissor(x0, y0, std::max(0, static_cast<int>(std::ceil(b.x1)) - x0),
                  std::max(0, static_cast<int>(std::ceil(b.y1)) - y0));
    } else {
      gl::Disable(GL_SCISSOR_TEST);
    }
    gl::DrawArrays(GL_TRIANGLES, static_cast<int>(b.first), static_cast<int>(b.count));
  }
  // The copy in Present is cut by the scissor as well, so the last batch's clip must not outlive
  // this method.
  gl::Disable(GL_SCISSOR_TEST);
  gl::BindVertexArray(0);
}

void Painter::Present(int windowWidth, int windowHeight) {
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A window of another size gets the frame stretched to fit, without smoothing.
  gl::BlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Binds the offscreen frame again for both reading and drawing, so later GL calls do not land in
  // the window.
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

std::vector<std::uint8_t> Painter::ReadPixels() const {
  // Four bytes a pixel, multiplied as size_t so that large frames do not overflow int. Before the
  // first BeginFrame the size is 0 and the result is empty, with no GL call.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  if (pixels.empty()) return pixels;
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// Blocks until the GPU has carried out every command issued so far.
void Painter::Finish() const { gl::Finish(); }

}  // namespace engine
