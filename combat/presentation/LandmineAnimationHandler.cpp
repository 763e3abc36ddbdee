/*
 * Subscribes to the landmine on the same object and turns its state changes into sound, movement
 * and effects. The sounds and the explosion are placed where the object stands at the moment of
 * the change. Without a landmine nothing is subscribed and the component stays idle.
 */
#include "combat/presentation/LandmineAnimationHandler.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "toolkit/effects/AudioManager.h"

namespace {

void PlayAt(const engine::Ref<engine::AudioClip>& clip, const engine::Vector3& position) {
  // A clip left unset in the template is simply not played.
  if (!clip) return;
  HalvernTools::AudioPlayOptions options;
  options.position = position;
  options.blend = 1.0f;
  HalvernTools::AudioManager::Play(clip, options);
}

}  // namespace

void LandmineAnimationHandler::Awake() {
  *m_Landmine = GetComponent<Projectile_Landmine>();
  if (Projectile_Landmine* landmine = m_Landmine->TryGet()) {
    landmine->OnStateChanged.Subscribe(this, &LandmineAnimationHandler::Landmine_OnStateChanged);
  }
}

void LandmineAnimationHandler::Landmine_OnStateChanged(LandmineState /*from*/, LandmineState to) {
  const engine::Vector3 position = transform().position();
  switch (to) {
    case LandmineState::Armed: PlayAt(m_ArmSound, position); break;
    case LandmineState::PreExplode: {
      // The target height is absolute and fixed now: from y = 2 the mine rises to 3. The delay
      // holds back only this movement; the warning sound and the animation start at once.
      engine::Tween::MoveYTo(engine::Ref<engine::Transform>(transform()), position.y + 1.0f, 1.0f)
          ->SetEase(engine::Ease::OutQuad)
          .SetDelay(1.0f);
      PlayAt(m_WarningExplosionSound, position);
      if (engine::Animator* animator = m_Animator.TryGet()) animator->Play("Pre Explode");
      break;
    }
    case LandmineState::Exploded:
      PlayAt(m_ExplosionSound, position);
      if (m_Explosion) {
        // Spawned with no rotation, whichever way the mine is turned.
        engine::Instantiate(engine::Ref<engine::GameObject>(m_Explosion->gameObject()), position,
                            engine::Quaternion::identity());
      }
      break;
    case LandmineState::Unarmed: break;
  }
}
