#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

// Keeps the game's audio listener at this character, facing the camera's horizontal direction.
class PlayerAudioListenerHandler : public engine::Behaviour {
  ENGINE_TYPE(PlayerAudioListenerHandler, "Tarnvale.Gameplay.PlayerAudioListenerHandler", engine::Behaviour)

 public:
  static constexpr const char* ListenerName = "Audio Listener";

  PlayerAudioListenerHandler() = default;

  // The camera to follow; the match modes may also set it directly.
  engine::Ref<engine::Camera> m_Cam;

  void SetCamera(engine::Ref<engine::Camera> cam) { m_Cam = std::move(cam); }
  engine::Ref<engine::Transform> Listener() const { return *m_AudioListener; }

  // Makes the unparented listener object.
  void Awake() override;
  void Update() override;
  // The listener object goes with the handler, so listeners do not pile up.
  void OnDestroy() override;

 private:
  engine::NonSerialized<engine::Ref<engine::Transform>> m_AudioListener;
};
