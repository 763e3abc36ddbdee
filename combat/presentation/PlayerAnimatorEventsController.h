#pragma once

#include "app/ordering/OrderableBehaviour.h"
#include "app/settings/FootstepSoundsContainer.h"
#include "combat/presentation/FootstepGroundAttribute.h"
#include "combat/presentation/PlayerSkinAttributes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

class PlayerSkinController;

// Plays the current skin's footsteps by the ground under the character, and the dust of running steps.
class PlayerAnimatorEventsController : public OrderableBehaviour {
  ENGINE_TYPE(PlayerAnimatorEventsController, "Tarnvale.Gameplay.PlayerAnimatorEventsController", OrderableBehaviour)

 public:
  // Footsteps on ground without an attribute.
  static constexpr float DefaultGroundVolume = 0.5f;
  static constexpr float GroundRayLength = 10000.0f;

  PlayerAnimatorEventsController() = default;

  // Set in the template.
  engine::Ref<PlayerSkinController> SkinController;

  engine::Ref<engine::AudioSource> AudioSource() const { return *m_AudioSource; }
  engine::Ref<engine::ParticleSystem> FootstepParticle() const { return *m_FootstepParticle; }
  engine::Ref<PlayerSkinAttributes> CurrentSkin() const { return *m_CurrentSkin; }

  // The clip list of a ground type; the stone list for Stone and any unknown value.
  static const FootstepSoundsContainer::ClipList& SoundsFor(const FootstepSoundsContainer& sounds, GroundType type,
                                                            bool running);

  void OrderedAwake() override;
  void OrderedOnDestroy() override;
  void OrderedStart() override;

 private:
  void PlayerSkin_OnSkinChanged(engine::Ref<PlayerSkinAttributes> skin);
  void Skin_OnWalkStep();
  void Skin_OnRunStep();
  void Skin_OnStartDash() {}
  void Skin_OnLandDash() {}
  void PlayStep(bool running);
  void PlayFootstepParticle();
  void RouteOutput();

  engine::NonSerialized<engine::Ref<engine::ParticleSystem>> m_FootstepParticle;
  engine::NonSerialized<engine::Ref<engine::AudioSource>> m_AudioSource;
  engine::NonSerialized<engine::Ref<PlayerSkinAttributes>> m_CurrentSkin;
};
