#pragma once

#include <map>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector4.h"

namespace engine {

// Per-renderer overrides of material properties, copied in and out of a renderer by value.
// Colours and vectors share one store, so a colour reads back as a vector and the other way round.
class MaterialPropertyBlock {
 public:
  void SetFloat(int id, float value) { floats_[id] = value; }
  void SetFloat(std::string_view name, float value);
  void SetVector(int id, const Vector4& value) { vectors_[id] = value; }
  void SetVector(std::string_view name, const Vector4& value);
  void SetColor(int id, const Color& value) { vectors_[id] = value.ToVector4(); }
  void SetColor(std::string_view name, const Color& value);

  // Unset properties read as zero.
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const;
  Vector4 GetVector(int id) const;
  Vector4 GetVector(std::string_view name) const;
  Color GetColor(int id) const { return Color::FromVector4(GetVector(id)); }
  Color GetColor(std::string_view name) const;

  bool HasFloat(int id) const { return floats_.count(id) != 0; }
  bool HasVector(int id) const { return vectors_.count(id) != 0; }
  bool HasColor(int id) const { return HasVector(id); }
  bool HasProperty(int id) const { return HasFloat(id) || HasVector(id); }

  bool isEmpty() const { return floats_.empty() && vectors_.empty(); }
  void Clear() {
    floats_.clear();
    vectors_.clear();
  }

  bool operator==(const MaterialPropertyBlock&) const = default;

 private:
  std::map<int, float> floats_;
  std::map<int, Vector4> vectors_;
};

}  // namespace engine
