#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"

// One entry of an authoring drop-down: shown text and stored value.
struct EnvironmentKeyItem {
  std::string text;
  std::string value;
  bool operator==(const EnvironmentKeyItem&) const = default;
};

// What a surface of the scene is made of, by material key.
class EnvironmentMaterialObject : public engine::Behaviour {
  ENGINE_TYPE(EnvironmentMaterialObject, "Tarnvale.Gameplay.EnvironmentMaterialObject", engine::Behaviour)

 public:
  EnvironmentMaterialObject() = default;

  std::string Type;

  void SetType(std::string type) { Type = std::move(type); }
  static std::vector<EnvironmentKeyItem> GetEnvironmentKeys();
};
