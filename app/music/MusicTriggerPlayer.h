#pragma once

#include "engine/core/Behaviour.h"

enum class MusicType { Menu = 0, Gameplay = 1 };

// Placed in a scene: switches the music mood and volume each time its object is enabled.
class MusicTriggerPlayer : public engine::Behaviour {
  ENGINE_TYPE(MusicTriggerPlayer, "MusicTriggerPlayer", engine::Behaviour)

 public:
  MusicTriggerPlayer() = default;
  MusicTriggerPlayer(const MusicTriggerPlayer&) = default;

  MusicType Type = MusicType::Menu;
  // Linear gain.
  float Volume = 1.0f;

  void OnEnable() override;
};
