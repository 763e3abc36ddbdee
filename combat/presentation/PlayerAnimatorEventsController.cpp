/*
 * Turns the step events of the current skin into sound and dust. A skin change moves the
 * subscriptions from the old skin's event component to the new one's. Each step then casts a ray
 * at the ground, picks a clip list by ground type and gait, and plays a random clip through one
 * audio source made at start. Running steps also place a single reused dust effect at the lower
 * foot.
 */
#include "combat/presentation/PlayerAnimatorEventsController.h"

#include "app/settings/GameSharedSettings.h"
#include "app/settings/PlayerParticleEffectsContainer.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/PlayerController.h"
#include "combat/presentation/AudioSystemsManager.h"
#include "combat/presentation/PlayerAnimatorEvents.h"
#include "combat/presentation/PlayerSkinController.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/physics/Physics.h"
#include "toolkit/tools/ExtensionMethods.h"

namespace {

// A handle that resolves to no skin gives an empty result, so callers need only one test for both
// a missing skin and a skin without the component.
engine::Ref<PlayerAnimatorEvents> EventsOf(const engine::Ref<PlayerSkinAttributes>& skin) {
  const PlayerSkinAttributes* attributes = skin.TryGet();
  return attributes != nullptr ? attributes->GetComponentInChildren<PlayerAnimatorEvents>(true)
                               : engine::Ref<PlayerAnimatorEvents>();
}

}  // namespace

// Returns a reference into the container, so it is valid only as long as the container is.
const FootstepSoundsContainer::ClipList& PlayerAnimatorEventsController::SoundsFor(const FootstepSoundsContainer& s,
                                                                                   GroundType type, bool running) {
  switch (type) {
    case GroundType::Concrete:
      return running ? s.ConcreteRunningSounds : s.ConcreteWalkingSounds;
    case GroundType::Marble:
      return running ? s.MarbleRunningSounds : s.MarbleWalkingSounds;
    case GroundType::Wood:
      return running ? s.WoodRunningSounds : s.WoodWalkingSounds;
    case GroundType::Slabs:
      return running ? s.SlabsRunningSounds : s.SlabsWalkingSounds;
    case GroundType::Water:
      return running ? s.WaterRunningSounds : s.WaterWalkingSounds;
    case GroundType::Sand:
      return running ? s.SandRunningSounds : s.SandWalkingSounds;
    case GroundType::Metal:
      return running ? s.MetalRunningSounds : s.MetalWalkingSounds;
    // Stone leaves the switch to share the final return with values outside the enum. With no
    // default label, a compiler can still warn when a new ground type is not handled.
    case GroundType::Stone:
      break;
  }
  return running ? s.StoneRunningSounds : s.StoneWalkingSounds;
}

void PlayerAnimatorEventsController::OrderedAwake() {
  // The skin controller is used without a test, so the template must set it.
  SkinController->OnSkinChanged.Subscribe(this, &PlayerAnimatorEventsController::PlayerSkin_OnSkinChanged);
}

void PlayerAnimatorEventsController::OrderedOnDestroy() {
  // During teardown the skin controller may already be gone, hence the test that waking does
  // without.
  if (PlayerSkinController* skins = SkinController.TryGet()) {
    skins->OnSkinChanged.Unsubscribe(this, &PlayerAnimatorEventsController::PlayerSkin_OnSkinChanged);
  }
  // The dust stands apart from the character; it goes with it.
  if (engine::ParticleSystem* dust = m_FootstepParticle->TryGet()) engine::Destroy(dust->gameObject());
}

void PlayerAnimatorEventsController::PlayerSkin_OnSkinChanged(engine::Ref<PlayerSkinAttributes> skin) {
  // A previous skin that outlives the swap would otherwise keep sounding through this character.
  if (PlayerAnimatorEvents* previous = EventsOf(*m_CurrentSkin).TryGet()) {
    // The old skin is found through m_CurrentSkin, so this block has to run before the new handle
    // is stored. Each subscription made below needs its counterpart here.
    previous->OnWalkStep.Unsubscribe(this, &PlayerAnimatorEventsController::Skin_OnWalkStep);
    previous->OnRunStep.Unsubscribe(this, &PlayerAnimatorEventsController::Skin_OnRunStep);
    previous->OnStartDash.Unsubscribe(this, &PlayerAnimatorEventsController::Skin_OnStartDash);
    previous->OnLandDash.Unsubscribe(this, &PlayerAnimatorEventsController::Skin_OnLandDash);
  }
  *m_CurrentSkin = skin;
  // A skin without the event component is still stored as current, but it causes no steps.
  if (PlayerAnimatorEvents* events = EventsOf(skin).TryGet()) {
    events->OnWalkStep.Subscribe(this, &PlayerAnimatorEventsController::Skin_OnWalkStep);
    events->OnRunStep.Subscribe(this, &PlayerAnimatorEventsController::Skin_OnRunStep);
    events->OnStartDash.Subscribe(this, &PlayerAnimatorEventsController::Skin_OnStartDash);
    events->OnLandDash.Subscribe(this, &PlayerAnimatorEventsController::Skin_OnLandDash);
  }
}

void PlayerAnimatorEventsController::OrderedStart() {
  engine::Ref<engine::AudioSource> source = gameObject().AddComponent<engine::AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetLoop(false);
  source->SetSpatialBlend(1.0f);
  source->SetSpread(180.0f);
  source->SetRolloffMode(engine::AudioRolloffMode::Logarithmic);
  source->SetMaxDistance(15.0f);
  source->SetMinDistance(3.0f);
  *m_AudioSource = source;
  // The source must be stored first, because the routing reads it from the member.
  RouteOutput();

  const PlayerParticleEffectsContainer* effects = PlayerParticleEffectsContainer::Instance().TryGet();
  // Only the first footstep effect is used. With an empty list or an empty first entry no dust is
  // made, and running steps still sound.
  if (effects != nullptr && !effects->Footsteps.empty() && effects->Footsteps.front()) {
    *m_FootstepParticle = engine::Instantiate(effects->Footsteps.front());
  }
}

void PlayerAnimatorEventsController::RouteOutput() {
  engine::AudioSource* source = m_AudioSource->TryGet();
  const GameSharedSettings* settings = GameSharedSettings::Instance().TryGet();
  // Without a source or settings the mixer group stays as it was.
  if (source == nullptr || settings == nullptr) return;
  source->SetOutputAudioMixerGroup(AudioSystemsManager::GetMixerGroupBasedOnSoundBlockingLayers(
      settings->Mixer_FootstepsSFX, settings->Mixer_FootstepsBehindWallsSFX, transform().position(),
      settings->SoundBlockingLayers));
}

void PlayerAnimatorEventsController::Skin_OnWalkStep() { PlayStep(false); }

void PlayerAnimatorEventsController::Skin_OnRunStep() {
  // Sound and dust are independent: a step that PlayStep leaves silent can still raise dust.
  PlayStep(true);
  PlayFootstepParticle();
}

void PlayerAnimatorEventsController::PlayStep(bool running) {
  const FootstepSoundsContainer* sounds = FootstepSoundsContainer::Instance().TryGet();
  const GameSharedSettings* settings = GameSharedSettings::Instance().TryGet();
  engine::AudioSource* source = m_AudioSource->TryGet();
  if (sounds == nullptr || settings == nullptr || source == nullptr) return;

  // These defaults hold when the ray hits nothing or the collider carries no attribute, so
  // unmarked ground sounds like stone at volume 0.5.
  float volume = DefaultGroundVolume;
  GroundType type = GroundType::Stone;
  engine::RaycastHit hit;
  // The ray starts one unit above the character's position, so that ground level with the feet
  // lies ahead of it and not at its origin. Its great length finds the ground even when the
  // character is high above it. Triggers are ignored, so trigger volumes do not count as ground.
  if (engine::Physics::Raycast(transform().position() + engine::Vector3::up(), engine::Vector3::down(), hit,
                               GroundRayLength, static_cast<int>(settings->SoundGroundLayers),
                               engine::QueryTriggerInteraction::Ignore)) {
    const engine::Collider* ground = hit.collider.TryGet();
    // The attribute is looked up on the object of the collider that was hit.
    const FootstepGroundAttribute* attribute =
        ground != nullptr ? ground->GetComponent<FootstepGroundAttribute>().TryGet() : nullptr;
    if (attribute != nullptr) {
      volume = attribute->volume;
      type = attribute->type;
    }
  }
  const FootstepSoundsContainer::ClipList& clips = SoundsFor(*sounds, type, running);
  // Ground without clips stays silent rather than failing every step.
  if (clips.empty()) return;

  // Routing is repeated for each audible step because the character has moved since the last one,
  // and walls may now lie in between.
  RouteOutput();
  bool local = false;
  if (PlayerController* player = GetComponent<PlayerController>().TryGet()) {
    const std::shared_ptr<PlayerTeamProfile> profile = player->PlayerSharedData();
    // Only a controllable character that is not a bot counts as the player's own. A missing
    // controller or profile falls back to the volume for others.
    local = profile && !profile->IsBot() && profile->IsControllable();
  }
  const float base = local ? sounds->MyFootstepsVolume : sounds->OthersFootstepsVolume;
  source->SetClip(HalvernTools::ExtensionMethods::GetRandomItem(clips));
  // The two volumes multiply: a base of 0.8 on ground of 0.5 plays at 0.4.
  source->SetVolume(base * volume);
  source->Play();
}

void PlayerAnimatorEventsController::PlayFootstepParticle() {
  engine::ParticleSystem* dust = m_FootstepParticle->TryGet();
  const PlayerSkinAttributes* skin = m_CurrentSkin->TryGet();
  if (dust == nullptr || skin == nullptr) return;
  const engine::Transform* left = skin->leftFootBone.TryGet();
  const engine::Transform* right = skin->rightFootBone.TryGet();
  // The lower foot is taken as the one on the ground: with left at height 0.30 and right at 0.05,
  // the dust goes to the right. Equal heights keep the left. A missing left bone selects the right
  // one, which may be missing too, hence the test that follows.
  const engine::Transform* foot = left;
  if (left == nullptr || (right != nullptr && right->position().y < left->position().y)) foot = right;
  if (foot == nullptr) return;
  dust->transform().SetPosition(foot->position());
  dust->Play();
}
