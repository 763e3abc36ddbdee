#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "toolkit/events/EditorEvent.h"

class IPlayerCharacter;

// Fires scene-bound actions when the character above it dies and when it comes back.
class InvokeEventOnPlayerDeath : public engine::Behaviour {
  ENGINE_TYPE(InvokeEventOnPlayerDeath, "Tarnvale.Gameplay.InvokeEventOnPlayerDeath", engine::Behaviour)

 public:
  InvokeEventOnPlayerDeath() = default;

  toolkit::EditorEvent<> OnPlayerDeath;
  toolkit::EditorEvent<> OnPlayerRevived;

  void Start() override;
  void OnDestroy() override;

 private:
  void Player_OnPlayerStateChanged(int lastStateIndex, int currentStateIndex);
  // The nearest character in the parents, found once.
  IPlayerCharacter* Player();

  engine::NonSerialized<bool> m_IsDead{false};
  engine::NonSerialized<engine::Ref<IPlayerCharacter>> m_Player;
};
