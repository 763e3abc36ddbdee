#include "engine/render/Shader.h"

#include <cstdint>

namespace engine {

int Shader::PropertyToID(std::string_view name) {
  // FNV-1a: stable across runs and platforms, unlike std::hash.
  std::uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

}  // namespace engine
