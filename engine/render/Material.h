#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"

namespace engine {

// Shader inputs by property id (Shader::PropertyToID). Colours and vectors share one store, as in a property
// block. Unset properties read as zero; `color` is "_Color", white until set.
class Material : public Asset {
  ENGINE_TYPE(Material, "Engine.Material", Asset)

 public:
  Material();

  // Materials made at run time, owned by the current Context; the second copies every property.
  static Ref<Material> Create(std::string name, std::string shaderName = "Standard");
  static Ref<Material> Create(const Material& source);

  const std::string& shaderName() const { return shader_; }
  void SetShaderName(std::string name) { shader_ = std::move(name); }

  Color color() const;
  void SetColor(const Color& c);

  void SetFloat(int id, float value) { floats_[id] = value; }
  void SetFloat(std::string_view name, float value);
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const;
  void SetInt(int id, int value) { SetFloat(id, static_cast<float>(value)); }
  void SetInt(std::string_view name, int value);
  int GetInt(int id) const { return static_cast<int>(GetFloat(id)); }
  int GetInt(std::string_view name) const;
  void SetVector(int id, const Vector4& value) { vectors_[id] = value; }
  void SetVector(std::string_view name, const Vector4& value);
  Vector4 GetVector(int id) const;
  Vector4 GetVector(std::string_view name) const;
  void SetColor(int id, const Color& value) { vectors_[id] = value.ToVector4(); }
  void SetColor(std::string_view name, const Color& value);
  Color GetColor(int id) const { return Color::FromVector4(GetVector(id)); }
  Color GetColor(std::string_view name) const;

  bool HasProperty(int id) const { return floats_.count(id) != 0 || vectors_.count(id) != 0; }
  bool HasProperty(std::string_view name) const;
  // Takes over every property of `other`.
  void CopyPropertiesFromMaterial(const Material& other);

 private:
  std::string shader_ = "Standard";
  std::map<int, float> floats_;
  std::map<int, Vector4> vectors_;
};

}  // namespace engine
