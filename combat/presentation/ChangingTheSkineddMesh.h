#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"

// Cycles through alternative meshes: every child but the first.
class ChangingTheSkineddMesh : public engine::Behaviour {
  ENGINE_TYPE(ChangingTheSkineddMesh, "ChangingTheSkineddMesh", engine::Behaviour)

 public:
  ChangingTheSkineddMesh() = default;

  engine::NonSerialized<std::vector<engine::Ref<engine::GameObject>>> allSkindMesh;
  engine::NonSerialized<std::int32_t> curruntSkinIndex{0};

  void Awake() override;
  // Shows the next listed mesh and hides the others; nothing with no mesh listed.
  void NextSkin();
};
