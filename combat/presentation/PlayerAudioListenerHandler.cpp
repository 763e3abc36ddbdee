/*
 * Creates a separate listener object on waking, moves it to the character each frame and destroys
 * it with the handler.
 */
#include "combat/presentation/PlayerAudioListenerHandler.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"

void PlayerAudioListenerHandler::Awake() {
  // Not parented to the character: it turns with the camera, not with the body.
  engine::Ref<engine::GameObject> listener = engine::GameObject::Create(ListenerName);
  listener->AddComponent<engine::AudioListener>();
  *m_AudioListener = listener->transform();
}

void PlayerAudioListenerHandler::Update() {
  engine::Transform* listener = m_AudioListener->TryGet();
  engine::Camera* cam = m_Cam.TryGet();
  // Without a camera the listener keeps its last position and direction.
  if (listener == nullptr || cam == nullptr) return;
  listener->SetPosition(transform().position());
  engine::Vector3 forward = cam->transform().forward();
  // Dropping the height before normalizing keeps the listener level: a forward of (0.6, -0.8, 0)
  // becomes (0.6, 0, 0) and then (1, 0, 0).
  forward.y = 0.0f;
  listener->SetForward(forward.normalized());
}

void PlayerAudioListenerHandler::OnDestroy() {
  if (engine::Transform* listener = m_AudioListener->TryGet()) engine::Destroy(listener->gameObject());
}
