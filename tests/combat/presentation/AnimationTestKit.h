/*
 * Sets up what animation and footstep tests need on top of the weapons fixture: sound groups,
 * settings, clips, dust and an animated skin. The constructor registers these and then changes the
 * shared skin template, so characters made afterwards get the animated parts from it. A test can
 * then lay a floor, make a character, step, and take the sounds played. Clip names carry the
 * result, as they tell which ground and gait were chosen.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings/BulletRicochetSoundsContainer.h"
#include "app/settings/FootstepSoundsContainer.h"
#include "app/settings/GameSharedSettings.h"
#include "app/settings/PlayerParticleEffectsContainer.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/presentation/FootstepGroundAttribute.h"
#include "combat/presentation/PlayerAnimatorController.h"
#include "combat/presentation/PlayerAnimatorEvents.h"
#include "combat/presentation/PlayerAnimatorEventsController.h"
#include "combat/presentation/PlayerWeaponSwitchAnimationHandler.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "tests/combat/weapons/WeaponsTestKit.h"
#include "toolkit/effects/AudioManager.h"

namespace animation_test {

inline constexpr int kGroundLayer = 7;
inline constexpr const char* kDust = "Tests/Animation/Dust";

using AnimatedCharacter = combat_test::Character;

// The weapons fixture's skin with an animator (walk and run cycles that step, a throw layer at index 4), step
// events and foot bones; settings for the ground ray and the sound groups; clips named after ground and gait.
class AnimationFixture : public weapons_test::WeaponsFixture {
 protected:
  AnimationFixture() {
    // The groups come before the settings, because the settings callback reads these members when
    // it runs.
    mixer = engine::AudioMixer::Create("Tests/Mixer");
    footstepsGroup = mixer->AddGroup("FootstepsSFX");
    footstepsBehindWallsGroup = mixer->AddGroup("FootstepsBehindWallsSFX");
    playerGroup = mixer->AddGroup("PlayerSFX");
    behindWallsGroup = mixer->AddGroup("BehindWallsSFX");
    engine::Resources::Register<GameSharedSettings>(std::string(GameSharedSettings::FILE_NAME),
                                                    [this](GameSharedSettings& s) {
                                                      // Masks hold one bit per layer, so layer 7 becomes 1
                                                      // << 7 = 128. A bare 7 would select layers 0, 1 and
                                                      // 2 instead.
                                                      s.SoundGroundLayers = 1 << kGroundLayer;
                                                      s.SoundBlockingLayers = 1 << weapons_test::kWallLayer;
                                                      s.Mixer_FootstepsSFX = footstepsGroup;
                                                      s.Mixer_FootstepsBehindWallsSFX = footstepsBehindWallsGroup;
                                                      s.Mixer_PlayerSFX = playerGroup;
                                                      s.Mixer_BehindWallsSFX = behindWallsGroup;
                                                    });
    engine::Resources::Register<FootstepSoundsContainer>(
        std::string(FootstepSoundsContainer::FILE_NAME), [](FootstepSoundsContainer& s) {
          // One clip per list leaves no choice to chance, and its name shows the pick: "Wood"
          // gives "Wood Walk" and "Wood Run".
          const auto fill = [](const char* ground, FootstepSoundsContainer::ClipList& walk,
                               FootstepSoundsContainer::ClipList& run) {
            walk = {engine::AudioClip::Create(std::string(ground) + " Walk", 0.2f)};
            run = {engine::AudioClip::Create(std::string(ground) + " Run", 0.2f)};
          };
          fill("Concrete", s.ConcreteWalkingSounds, s.ConcreteRunningSounds);
          fill("Marble", s.MarbleWalkingSounds, s.MarbleRunningSounds);
          fill("Wood", s.WoodWalkingSounds, s.WoodRunningSounds);
          fill("Slabs", s.SlabsWalkingSounds, s.SlabsRunningSounds);
          fill("Water", s.WaterWalkingSounds, s.WaterRunningSounds);
          fill("Stone", s.StoneWalkingSounds, s.StoneRunningSounds);
          fill("Sand", s.SandWalkingSounds, s.SandRunningSounds);
          fill("Metal", s.MetalWalkingSounds, s.MetalRunningSounds);
        });
    engine::Templates::Register(kDust, [](engine::GameObject& root) {
      engine::Ref<engine::ParticleSystem> dust = root.AddComponent<engine::ParticleSystem>();
      // The dust stays still until code plays it and doesn't loop, so a puff that was asked for
      // can be told from one that came with the object.
      dust->main().playOnAwake = false;
      dust->main().loop = false;
      dust->main().duration = 0.1f;
      dust->main().startLifetime = 0.2f;
    });
    engine::Resources::Register<PlayerParticleEffectsContainer>(
        std::string(PlayerParticleEffectsContainer::FILE_NAME), [](PlayerParticleEffectsContainer& c) {
          c.Footsteps = {engine::Templates::Get<engine::ParticleSystem>(kDust)};
        });
    engine::Resources::Register<BulletRicochetSoundsContainer>(
        std::string(BulletRicochetSoundsContainer::FILE_NAME),
        [](BulletRicochetSoundsContainer& c) { c.RicochetSounds = {engine::AudioClip::Create("Ricochet", 0.5f)}; });
    // Works on the registered template and not on a copy, so skins made from it later have the
    // animator and the foot bones. The base class constructor has already run by now, so its
    // templates can be looked up here.
    AnimateSkin(*engine::Templates::Get<PlayerSkinAttributes>(weapons_test::kSkin));
  }

  static engine::Ref<engine::Transform> Bone(engine::GameObject& root, const char* name, const engine::Vector3& at) {
    engine::Ref<engine::GameObject> bone = engine::GameObject::Create(name);
    bone->transform().SetParent(root.transform(), false);
    bone->transform().SetLocalPosition(at);
    return bone->transform();
  }

  static engine::AnimationEvent Event(float time, const char* function) {
    engine::AnimationEvent e;
    e.time = time;
    // The handler is found by this string, so if WalkStep or RunStep is renamed, the name has to
    // change here too.
    e.functionName = function;
    return e;
  }

  static engine::AnimatorController Controller() {
    using Kind = engine::AnimatorControllerParameterType;
    engine::AnimatorController c;
    c.AddParameter("Walking", Kind::Bool).AddParameter("Running", Kind::Bool);
    engine::AnimatorControllerLayer& base = c.AddLayer("Base");
    engine::AnimatorState idle;
    idle.name = "Idle";
    engine::AnimatorState walk;
    walk.name = "Walk";
    walk.length = 1.0f;
    // Two steps per cycle, half a cycle apart: a footfall every 0.5 s while walking and, with the
    // 0.6 s cycle below, every 0.3 s while running.
    walk.events = {Event(0.0f, "WalkStep"), Event(0.5f, "WalkStep")};
    engine::AnimatorState run;
    run.name = "Run";
    run.length = 0.6f;
    run.events = {Event(0.0f, "RunStep"), Event(0.3f, "RunStep")};
    base.AddState(idle).AddState(walk).AddState(run);
    // Run is added first, so its transition stands ahead of Walk's when both parameters are true.
    // No transition leads back to Idle.
    for (const char* gait : {"Run", "Walk"}) {
      engine::AnimatorTransition t;
      t.to = gait;
      engine::AnimatorCondition when;
      // The parameters are Running and Walking while the states are Run and Walk. Making a string
      // of gait compares the text, where two plain pointers could differ for equal text.
      when.parameter = std::string(gait) == "Run" ? "Running" : "Walking";
      t.conditions.push_back(when);
      base.AddTransition(t);
    }
    // Base is layer 0 and the three fillers take 1 to 3, which puts Throw at 4. Dropping or
    // reordering one would shift it.
    for (const char* layer : {"Layer1", "Layer2", "Layer3", "Throw"}) c.AddLayer(layer).AddState(idle);
    return c;
  }

  static void AnimateSkin(PlayerSkinAttributes& skin) {
    engine::GameObject& root = skin.gameObject();
    skin.Animator = root.AddComponent<engine::Animator>();
    skin.Animator->SetController(Controller());
    root.AddComponent<PlayerAnimatorEvents>();
    skin.leftFootBone = Bone(root, "LeftFoot", {-0.1f, 0.1f, 0.0f});
    skin.rightFootBone = Bone(root, "RightFoot", {0.1f, 0.05f, 0.0f});
  }

  // A floor under the origin, with a ground attribute unless `type` is null.
  engine::Ref<engine::GameObject> MakeGround(const GroundType* type, float volume = 1.0f,
                                             const engine::Vector3& at = {0.0f, -0.5f, 0.0f}) {
    engine::Ref<engine::GameObject> ground = engine::GameObject::Create("Ground");
    ground->SetLayer(kGroundLayer);
    ground->transform().SetPosition(at);
    // The box is 1 high and by default centred at y = -0.5, so its top lies at y = 0, level with
    // the origin.
    ground->AddComponent<engine::BoxCollider>()->SetSize({20.0f, 1.0f, 20.0f});
    // With a null type the floor is still there to be hit, but carries no ground type or volume.
    if (type != nullptr) {
      engine::Ref<FootstepGroundAttribute> attribute = ground->AddComponent<FootstepGroundAttribute>();
      attribute->type = *type;
      attribute->volume = volume;
    }
    return ground;
  }

  // On a motor that never moves, with the animation's parts.
  AnimatedCharacter MakeAnimatedCharacter(const std::string& name = "Player", bool bot = false) {
    // Named fields have to keep the order in which the options struct declares them, and those
    // left out keep their defaults.
    return combat_test::MakeCharacter(name, {.stillMotor = true, .meshRoot = true, .inventory = true,
                                             .animation = true, .bot = bot, .settings = playerSettings});
  }

  // Steps heard since the last call, by clip name.
  std::vector<engine::AudioPlayRecord> TakeSounds() {
    // Copied before Clear empties the backend. Calling this once after setup drops early sounds,
    // so that the next call returns just the new ones.
    std::vector<engine::AudioPlayRecord> out = engine::AudioBackend::Current().played();
    engine::AudioBackend::Current().Clear();
    return out;
  }

  engine::Ref<engine::AudioMixer> mixer;
  engine::Ref<engine::AudioMixerGroup> footstepsGroup;
  engine::Ref<engine::AudioMixerGroup> footstepsBehindWallsGroup;
  engine::Ref<engine::AudioMixerGroup> playerGroup;
  engine::Ref<engine::AudioMixerGroup> behindWallsGroup;
};

}  // namespace animation_test
