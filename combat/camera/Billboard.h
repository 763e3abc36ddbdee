#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

// Faces the same way as the gameplay camera (copies its facing; does not turn toward its position).
class Billboard : public engine::Behaviour {
  ENGINE_TYPE(Billboard, "Tarnvale.Gameplay.Billboard", engine::Behaviour)

 public:
  Billboard() = default;

  // Found on first use.
  engine::NonSerialized<engine::Ref<engine::Camera>> cam;

  void Update() override;
};
