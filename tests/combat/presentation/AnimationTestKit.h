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
#include "engine/motor/ICharacterMotor.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "tests/combat/weapons/WeaponsTestKit.h"
#include "toolkit/effects/AudioManager.h"

namespace animation_test {

inline constexpr int kGroundLayer = 7;
inline constexpr const char* kDust = "Tests/Animation/Dust";

// A motor that never moves: tests set the velocity the animation reads.
class StubMotor final : public engine::Behaviour, public engine::ICharacterMotor {
  ENGINE_TYPE(StubMotor, "Tests.StubMotor", engine::Behaviour)

 public:
  StubMotor() = default;

  engine::Vector3 velocity;

  engine::Ref<engine::ICharacterController> CharacterController() const override { return {}; }
  void SetCharacterController(engine::Ref<engine::ICharacterController>) override {}
  const engine::CharacterGroundingReport& GroundingStatus() const override { return grounding; }
  const engine::CharacterGroundingReport& LastGroundingStatus() const override { return grounding; }
  engine::Vector3 Velocity() const override { return velocity; }
  engine::Vector3 CharacterUp() const override { return engine::Vector3::up(); }
  engine::Vector3 TransientPosition() const override { return transform().position(); }
  engine::Quaternion TransientRotation() const override { return transform().rotation(); }
  void SetTransientPosition(const engine::Vector3& p) override { transform().SetPosition(p); }
  void SetPositionAndRotation(const engine::Vector3& p, const engine::Quaternion& q, bool) override {
    transform().SetPositionAndRotation(p, q);
  }
  engine::Vector3 GetDirectionTangentToSurface(const engine::Vector3& d, const engine::Vector3&) const override {
    return d;
  }
  engine::Ref<engine::CapsuleCollider> Capsule() const override { return {}; }
  float CapsuleRadius() const override { return 0.5f; }
  float CapsuleHeight() const override { return 2.0f; }
  float CapsuleYOffset() const override { return 1.0f; }
  bool enabled() const override { return Behaviour::enabled(); }
  void SetEnabled(bool value) override { Behaviour::SetEnabled(value); }
  bool Interpolate() const override { return false; }
  void SetInterpolate(bool) override {}
  void Simulate(float) override {}

 private:
  engine::CharacterGroundingReport grounding{true, true, engine::Vector3::up(), engine::Vector3::zero(),
                                             engine::Ref<engine::Collider>()};
};

struct AnimatedCharacter : weapons_test::Character {
  engine::Ref<StubMotor> motor;
  engine::Ref<PlayerAnimatorController> animation;
  engine::Ref<PlayerAnimatorEventsController> footsteps;
  engine::Ref<PlayerWeaponSwitchAnimationHandler> weaponSwitch;

  engine::Ref<PlayerSkinAttributes> skin() const { return *skins->CurrentSkin; }
  engine::Animator& animator() const { return *skin()->Animator; }
};

// The weapons fixture's skin with an animator (walk and run cycles that step, a throw layer at index 4), step
// events and foot bones; settings for the ground ray and the sound groups; clips named after ground and gait.
class AnimationFixture : public weapons_test::WeaponsFixture {
 protected:
  AnimationFixture() {
    mixer = engine::AudioMixer::Create("Tests/Mixer");
    footstepsGroup = mixer->AddGroup("FootstepsSFX");
    footstepsBehindWallsGroup = mixer->AddGroup("FootstepsBehindWallsSFX");
    playerGroup = mixer->AddGroup("PlayerSFX");
    behindWallsGroup = mixer->AddGroup("BehindWallsSFX");
    engine::Resources::Register<GameSharedSettings>(std::string(GameSharedSettings::FILE_NAME),
                                                    [this](GameSharedSettings& s) {
                                                      s.SoundGroundLayers = 1 << kGroundLayer;
                                                      s.SoundBlockingLayers = 1 << weapons_test::kWallLayer;
                                                      s.Mixer_FootstepsSFX = footstepsGroup;
                                                      s.Mixer_FootstepsBehindWallsSFX = footstepsBehindWallsGroup;
                                                      s.Mixer_PlayerSFX = playerGroup;
                                                      s.Mixer_BehindWallsSFX = behindWallsGroup;
                                                    });
    engine::Resources::Register<FootstepSoundsContainer>(
        std::string(FootstepSoundsContainer::FILE_NAME), [](FootstepSoundsContainer& s) {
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
    walk.events = {Event(0.0f, "WalkStep"), Event(0.5f, "WalkStep")};
    engine::AnimatorState run;
    run.name = "Run";
    run.length = 0.6f;
    run.events = {Event(0.0f, "RunStep"), Event(0.3f, "RunStep")};
    base.AddState(idle).AddState(walk).AddState(run);
    for (const char* gait : {"Run", "Walk"}) {
      engine::AnimatorTransition t;
      t.to = gait;
      engine::AnimatorCondition when;
      when.parameter = std::string(gait) == "Run" ? "Running" : "Walking";
      t.conditions.push_back(when);
      base.AddTransition(t);
    }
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
    ground->AddComponent<engine::BoxCollider>()->SetSize({20.0f, 1.0f, 20.0f});
    if (type != nullptr) {
      engine::Ref<FootstepGroundAttribute> attribute = ground->AddComponent<FootstepGroundAttribute>();
      attribute->type = *type;
      attribute->volume = volume;
    }
    return ground;
  }

  AnimatedCharacter MakeAnimatedCharacter(const std::string& name = "Player", bool bot = false) {
    AnimatedCharacter c;
    c.object = engine::GameObject::Create(name);
    c.object->SetActive(false);
    c.motor = c.object->AddComponent<StubMotor>();
    c.object->AddComponent<HealthControllerFramework>();
    engine::Ref<PlayerTeamController> team = c.object->AddComponent<PlayerTeamController>();
    c.player = c.object->AddComponent<PlayerController>();
    c.player->Motor = engine::Ref<engine::ICharacterMotor>(c.motor);
    c.player->SharedSettings = playerSettings;
    c.player->MeshRoot = Bone(*c.object, "MeshRoot", engine::Vector3::zero());
    team->Player = c.player;
    team->HealthController = c.object->GetComponent<HealthControllerFramework>();
    c.inventory = c.object->AddComponent<PlayerInventoryController>();
    c.inventory->Player = c.player;
    c.player->PlayerInventory = engine::Ref<IPlayerInventory>(c.inventory);
    c.events = c.object->AddComponent<PlayerWeaponEventsWrapper>();
    c.events->PlayerInventory = c.inventory;
    c.skins = c.object->AddComponent<PlayerSkinController>();
    c.skins->Player = c.player;
    c.spawner = c.object->AddComponent<PlayerInventoryItemSpawner>();
    c.spawner->skinController = c.skins;
    c.spawner->inventoryController = c.inventory;
    c.animation = c.object->AddComponent<PlayerAnimatorController>();
    c.animation->PlayerSkin = c.skins;
    c.animation->Player = c.player;
    c.animation->WeaponEvents = c.events;
    c.footsteps = c.object->AddComponent<PlayerAnimatorEventsController>();
    c.footsteps->SkinController = c.skins;
    c.weaponSwitch = c.object->AddComponent<PlayerWeaponSwitchAnimationHandler>();
    c.weaponSwitch->PlayerInventory = c.inventory;
    c.player->PlayerSharedData()->IsBot(bot);
    engine::Ref<BehaviourExecutionManager> order = c.object->AddComponent<BehaviourExecutionManager>();
    order->MutableBehaviours() = {
        engine::Ref<OrderableBehaviour>(team),           engine::Ref<OrderableBehaviour>(c.player),
        engine::Ref<OrderableBehaviour>(c.events),       engine::Ref<OrderableBehaviour>(c.spawner),
        engine::Ref<OrderableBehaviour>(c.animation),    engine::Ref<OrderableBehaviour>(c.footsteps),
        engine::Ref<OrderableBehaviour>(c.weaponSwitch), engine::Ref<OrderableBehaviour>(c.skins)};
    c.object->SetActive(true);
    return c;
  }

  // Steps heard since the last call, by clip name.
  std::vector<engine::AudioPlayRecord> TakeSounds() {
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
