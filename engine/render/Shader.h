#pragma once

#include <string_view>

namespace engine {

// Shader property names are addressed by a stable id so that hot paths skip string compares.
class Shader {
 public:
  // The same name gives the same id in every Context and every run.
  static int PropertyToID(std::string_view name);
};

}  // namespace engine
