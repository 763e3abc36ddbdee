/*
 * Gives access by name to a block's overrides: the name becomes an id through Shader::PropertyToID
 * and goes to the id overload, so a value set by name can be read by id.
 */
#include "engine/render/MaterialPropertyBlock.h"

#include "engine/render/Shader.h"

namespace engine {

void MaterialPropertyBlock::SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
void MaterialPropertyBlock::SetVector(std::string_view name, const Vector4& value) {
  SetVector(Shader::PropertyToID(name), value);
}
void MaterialPropertyBlock::SetColor(std::string_view name, const Color& value) {
  SetColor(Shader::PropertyToID(name), value);
}

float MaterialPropertyBlock::GetFloat(int id) const {
  auto it = floats_.find(id);
  // Unset and set to 0 look the same here; HasFloat tells them apart.
  return it == floats_.end() ? 0.0f : it->second;
}
float MaterialPropertyBlock::GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }

Vector4 MaterialPropertyBlock::GetVector(int id) const {
  auto it = vectors_.find(id);
  // Values stored with SetFloat are not found here, as floats have their own map.
  return it == vectors_.end() ? Vector4::zero() : it->second;
}
Vector4 MaterialPropertyBlock::GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
Color MaterialPropertyBlock::GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }

}  // namespace engine
