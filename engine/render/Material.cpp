/*
 * Stores shader inputs in two maps, one of floats and one of vectors, keyed by the ids from
 * Shader::PropertyToID. Overloads taking a name look up the id and forward to the id overloads, so
 * both kinds of access can be mixed. Ints live in the float map and colours in the vector map.
 * Both Create functions hand the new object to the current Context.
 */
#include "engine/render/Material.h"

#include <memory>

#include "engine/core/Context.h"
#include "engine/render/Shader.h"

namespace engine {
namespace {
int ColorId() {
  // Looked up on the first call and then kept for the whole process, whichever Context is current.
  static const int id = Shader::PropertyToID("_Color");
  return id;
}

// Held by the Context like the copies of assets.
Ref<Material> Keep(std::unique_ptr<Material> m) { return Context::Current().Keep(std::move(m)); }
}  // namespace

// White is a real entry, so HasProperty("_Color") is true on a new material.
Material::Material() { vectors_[ColorId()] = Color::white().ToVector4(); }

Ref<Material> Material::Create(std::string name, std::string shaderName) {
  auto m = std::make_unique<Material>();
  m->SetName(std::move(name));
  m->shader_ = std::move(shaderName);
  return Keep(std::move(m));
}

Ref<Material> Material::Create(const Material& source) { return Keep(std::make_unique<Material>(source)); }

Color Material::color() const { return GetColor(ColorId()); }
void Material::SetColor(const Color& c) { SetColor(ColorId(), c); }

void Material::SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
float Material::GetFloat(int id) const {
  auto it = floats_.find(id);
  // A miss adds no entry, so reading a property does not make HasProperty true.
  return it == floats_.end() ? 0.0f : it->second;
}
float Material::GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
// Kept as a float, which holds every whole number exactly only up to 16777216.
void Material::SetInt(std::string_view name, int value) { SetInt(Shader::PropertyToID(name), value); }
int Material::GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
void Material::SetVector(std::string_view name, const Vector4& value) { SetVector(Shader::PropertyToID(name), value); }
Vector4 Material::GetVector(int id) const {
  auto it = vectors_.find(id);
  return it == vectors_.end() ? Vector4::zero() : it->second;
}
Vector4 Material::GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
void Material::SetColor(std::string_view name, const Color& value) { SetColor(Shader::PropertyToID(name), value); }
Color Material::GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
bool Material::HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

void Material::CopyPropertiesFromMaterial(const Material& other) {
  // Assignment replaces both maps, so properties set only on this material disappear. The shader
  // name is left as it was.
  floats_ = other.floats_;
  vectors_ = other.vectors_;
}

}  // namespace engine
