/*
 * Checks the effects around a character: muffled and ricochet sounds, body material, blood
 * overlay, invulnerability effect and audio listener. The sound tests put walls around a local
 * player at the origin, report projectile hits through the static OnProjectileHit event, and read
 * back what was played and into which mixer group. The handler tests hang a body with its own
 * renderer under a character, then inspect its material, shield and property block. New components
 * get a Step to start before the tests trigger or inspect their effects.
 */
#include <string>
#include <vector>

#include "combat/match/HealthControllerFramework.h"
#include "combat/presentation/AudioSystemsManager.h"
#include "combat/presentation/PlayerAudioListenerHandler.h"
#include "combat/presentation/PlayerCloseByBulletHitsRicochetSoundPlayer.h"
#include "combat/presentation/PlayerEffectsHandler.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Destroy.h"
#include "engine/core/FindObjects.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "tests/combat/presentation/AnimationTestKit.h"

namespace animation_test {
namespace {

using engine::Vector3;

class EffectsTest : public AnimationFixture {
 protected:
  // The box is centred on the given point and 0.5 deep, so a wall at z = 2 covers 1.75 to 2.25.
  // The default layer is the one that blocks sound in these tests.
  engine::Ref<engine::GameObject> Wall(const Vector3& at, int layer = weapons_test::kWallLayer) {
    engine::Ref<engine::GameObject> wall = engine::GameObject::Create("Wall");
    wall->SetLayer(layer);
    wall->transform().SetPosition(at);
    wall->AddComponent<engine::BoxCollider>()->SetSize({10.0f, 10.0f, 0.5f});
    return wall;
  }

  // A local human at the origin, known to the hub.
  AnimatedCharacter LocalPlayer(bool bot = false) {
    AnimatedCharacter c = MakeAnimatedCharacter(bot ? "Bot" : "Local", bot);
    c.object->AddComponent<PlayerCloseByBulletHitsRicochetSoundPlayer>();
    hub->AddPlayer(c.player->PlayerSharedData());
    return c;
  }

  // A projectile resting at `at` that reports hitting geometry with the given surface normal.
  void Hit(const Vector3& at, const Vector3& normal = Vector3(0.0f, 0.0f, -1.0f),
           engine::Ref<IHealth> health = nullptr) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Shot");
    // Inactive before the motor is added, so the projectile does not start to run; it only serves
    // as the sender of the hit.
    go->SetActive(false);
    go->transform().SetPosition(at);
    engine::Ref<ProjectileMotorController> motor = go->AddComponent<ProjectileMotorController>();
    engine::RaycastHit hit;
    hit.point = at;
    hit.normal = normal;
    // The event is static, so it reaches the subscribers of every character in the scene. A null
    // health stands for geometry, a set one for a character.
    ProjectileMotorController::OnProjectileHit->Invoke(engine::Ref<IProjectile>(motor.TryGet()), health, hit);
    engine::DestroyImmediate(go.TryGet());
  }

  const engine::Ref<engine::AudioMixerGroup> a = footstepsGroup;
  const engine::Ref<engine::AudioMixerGroup> b = footstepsBehindWallsGroup;
};

TEST_F(EffectsTest, SoundsBehindAWallGoToTheMuffledGroup) {
  const int blocking = 1 << weapons_test::kWallLayer;
  // No local human yet.
  EXPECT_EQ(AudioSystemsManager::GetMixerGroupBasedOnSoundBlockingLayers(a, b, Vector3(0, 1, 10), blocking), a);
  AnimatedCharacter c = LocalPlayer();
  Wall(Vector3(0.0f, 1.0f, 5.0f));
  // Stands in the way just as the first wall does, but on a layer outside the mask, so it must not
  // muffle.
  Wall(Vector3(0.0f, 1.0f, -5.0f), kGroundLayer);
  Step(1);
  EXPECT_EQ(AudioSystemsManager::GetMixerGroupBasedOnSoundBlockingLayers(a, b, Vector3(0, 1, 10), blocking), b);
  EXPECT_EQ(AudioSystemsManager::GetMixerGroupBasedOnSoundBlockingLayers(a, b, Vector3(0, 1, -10), blocking), a);
  EXPECT_EQ(AudioSystemsManager::GetMixerGroupBasedOnSoundBlockingLayers(a, b, Vector3(3, 1, 0), blocking), a);
  // Without a hub every sound is plain.
  engine::DestroyImmediate(&hub->gameObject());
  EXPECT_EQ(AudioSystemsManager::GetMixerGroupBasedOnSoundBlockingLayers(a, b, Vector3(0, 1, 10), blocking), a);
}

TEST_F(EffectsTest, RicochetsFadeWithDistanceAndStopPastFiveUnits) {
  AnimatedCharacter c = LocalPlayer();
  Step(1);
  struct Case {
    float distance;
    bool heard;
    float volume;
  };
  // At exactly 5 units the ricochet still plays, silently.
  for (const Case& k : {Case{1.0f, true, 0.8f}, Case{5.0f, true, 0.0f}, Case{5.1f, false, 0.0f}}) {
    SCOPED_TRACE(k.distance);
    TakeSounds();
    Hit(Vector3(k.distance, 0.0f, 0.0f), Vector3(-1.0f, 0.0f, 0.0f));
    const std::vector<engine::AudioPlayRecord> sounds = TakeSounds();
    ASSERT_EQ(sounds.size(), k.heard ? 1u : 0u);
    if (!k.heard) continue;
    EXPECT_EQ(sounds[0].clipName, "Ricochet");
    // A linear fade over 5 units fits both audible cases: 1 - 1 / 5 = 0.8 and 1 - 5 / 5 = 0.
    EXPECT_FLOAT_EQ(sounds[0].volume, k.volume);
    EXPECT_GE(sounds[0].pitch, 0.8f);
    EXPECT_LE(sounds[0].pitch, 1.2f);
    // Not spatial: the distance is already in the volume, and a 3D source could fade the sound a
    // second time.
    EXPECT_FLOAT_EQ(sounds[0].spatialBlend, 0.0f);
    EXPECT_EQ(HalvernTools::AudioManager::audioSources().back()->outputAudioMixerGroup(), playerGroup);
  }
}

TEST_F(EffectsTest, NoRicochetForCharacterHitsOrForBots) {
  AnimatedCharacter c = LocalPlayer();
  AnimatedCharacter target = MakeAnimatedCharacter("Target");
  Step(1);
  TakeSounds();
  // One unit away, where a hit on geometry plays at 0.8, so the silence comes from the health
  // passed along and not from the distance.
  Hit(Vector3(1.0f, 0.0f, 0.0f), Vector3(-1.0f, 0.0f, 0.0f),
      engine::Ref<IHealth>(target.object->GetComponent<HealthControllerFramework>().TryGet()));
  EXPECT_TRUE(TakeSounds().empty());

  // The local human has to be gone before the next hit, or its ricochet would be heard in the
  // bot's case.
  engine::DestroyImmediate(c.object.TryGet());
  AnimatedCharacter bot = LocalPlayer(true);
  Step(1);
  Hit(Vector3(1.0f, 0.0f, 0.0f));
  EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(EffectsTest, RicochetBehindAWallIsMuffled) {
  AnimatedCharacter c = LocalPlayer();
  Wall(Vector3(0.0f, 1.0f, 2.0f));
  Step(1);
  TakeSounds();
  // Struck on its far side: the point 0.25 off the surface lies behind the wall.
  Hit(Vector3(0.0f, 0.0f, 2.25f), Vector3(0.0f, 0.0f, 1.0f));
  // The wall covers z 1.75 to 2.25, and 2.25 + 0.25 = 2.5 is behind it as seen from the origin.
  // Measured on the surface itself, the result would hang on the wall's very edge.
  ASSERT_EQ(TakeSounds().size(), 1u);
  EXPECT_EQ(HalvernTools::AudioManager::audioSources().back()->outputAudioMixerGroup(), behindWallsGroup);
}

class EffectsHandlerTest : public EffectsTest {
 protected:
  EffectsHandlerTest() {
    ally = engine::Material::Create("Ally", "Body");
    enemy = engine::Material::Create("Enemy", "Body");
  }

  // Hangs a body with the handler under the character. The new renderer, and the shield if one is
  // asked for, go into the fixture's members and replace what an earlier call left there.
  engine::Ref<PlayerEffectsHandler> AddEffects(AnimatedCharacter& c, bool shieldEnabled, bool withShield) {
    engine::Ref<engine::GameObject> body = engine::GameObject::Create("Body");
    body->transform().SetParent(c.object->transform(), false);
    renderer = body->AddComponent<engine::SkinnedMeshRenderer>();
    if (withShield) {
      shield = engine::GameObject::Create("Shield");
      shield->transform().SetParent(body->transform(), false);
      shield->SetActive(false);
    }
    engine::Ref<PlayerEffectsHandler> effects = body->AddComponent<PlayerEffectsHandler>();
    effects->Renderer = renderer;
    effects->MySkinMaterial = ally;
    effects->EnemySkinMaterial = enemy;
    // Without withShield this is whatever the member held before, so a test that has used a shield
    // must clear it first.
    effects->ShieldEffect = shield;
    effects->ShieldEffectEnabled = shieldEnabled;
    // The handler starts in this step, so its fields, and the team that decides the material, have
    // to be set by now.
    Step(1);
    return effects;
  }

  engine::Ref<engine::Material> ally;
  engine::Ref<engine::Material> enemy;
  engine::Ref<engine::Renderer> renderer;
  engine::Ref<engine::GameObject> shield;
};

TEST_F(EffectsHandlerTest, BodyMaterialFollowsTheSideAtStart) {
  hub->SetMyTeamToken(TeamToken(1));
  for (auto [team, expected] : {std::pair{1, "Ally"}, std::pair{2, "Enemy"}}) {
    AnimatedCharacter c = MakeAnimatedCharacter();
    c.player->PlayerSharedData()->TeamToken(TeamToken(team));
    AddEffects(c, false, false);
    EXPECT_EQ(renderer->sharedMaterial()->name(), expected);
    // Chosen once: a later change of side keeps it.
    c.player->PlayerSharedData()->TeamToken(TeamToken(3 - team));
    Step(1);
    EXPECT_EQ(renderer->sharedMaterial()->name(), expected);
  }
}

TEST_F(EffectsHandlerTest, BloodOverlayOnDeathClearedOnRespawn) {
  AnimatedCharacter c = MakeAnimatedCharacter();
  AddEffects(c, false, false);
  HealthControllerFramework& health = *c.object->GetComponent<HealthControllerFramework>();

  playerSettings->ShowDeathEffect = false;
  health.SetState(HealthState::Dead, DamageArgs{});
  EXPECT_FALSE(renderer->HasPropertyBlock());
  // Back to alive, so that the next death is a change of state again.
  health.SetState(HealthState::Alive, DamageArgs{});

  playerSettings->ShowDeathEffect = true;
  health.SetState(HealthState::Dead, DamageArgs{});
  engine::MaterialPropertyBlock block;
  renderer->GetPropertyBlock(block);
  EXPECT_FLOAT_EQ(block.GetFloat("_Detail_Strength"), 1.0f);
  const engine::Vector4 offset1 = block.GetVector("_Detail_Map_Offset");
  const engine::Vector4 offset2 = block.GetVector("_Detail_Map_Offset_2");
  for (float r : {offset1.x, offset1.y, offset2.x, offset2.y}) {
    EXPECT_GE(r, 0.0f);
    EXPECT_LE(r, 1.0f);
  }
  EXPECT_EQ(offset1.z + offset1.w + offset2.z + offset2.w, 0.0f);

  health.SetState(HealthState::Alive, DamageArgs{});
  renderer->GetPropertyBlock(block);
  EXPECT_FLOAT_EQ(block.GetFloat("_Detail_Strength"), 0.0f);
  // Coming back to life only turns the strength down to 0; the offsets stay in the block as the
  // death left them.
  EXPECT_EQ(block.GetVector("_Detail_Map_Offset"), offset1);
}

TEST_F(EffectsHandlerTest, InvulnerabilityShowsTheShieldOrTheShader) {
  {
    AnimatedCharacter c = MakeAnimatedCharacter("Off");
    engine::Ref<PlayerEffectsHandler> effects = AddEffects(c, false, true);
    effects->ToggleEffect(true);
    EXPECT_FALSE(shield->activeSelf());
    EXPECT_FALSE(renderer->HasPropertyBlock());
  }
  {
    AnimatedCharacter c = MakeAnimatedCharacter("Shield");
    engine::Ref<PlayerEffectsHandler> effects = AddEffects(c, true, true);
    effects->ToggleEffect(true);
    EXPECT_TRUE(shield->activeSelf());
    effects->ToggleEffect(false);
    EXPECT_FALSE(shield->activeSelf());
    // With a shield object the shader is left alone: no property block appears even after a full
    // on and off.
    EXPECT_FALSE(renderer->HasPropertyBlock());
  }
  {
    // AddEffects would otherwise hand on the shield of the block before, and the handler would not
    // turn to the shader.
    shield = nullptr;
    AnimatedCharacter c = MakeAnimatedCharacter("Shader");
    engine::Ref<PlayerEffectsHandler> effects = AddEffects(c, true, false);
    engine::MaterialPropertyBlock block;
    effects->ToggleEffect(true);
    renderer->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_Invulnerable"), 1.0f);
    effects->ToggleEffect(false);
    renderer->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_Invulnerable"), 0.0f);
  }
}

TEST_F(EffectsTest, ListenerFollowsTheCharacterAndGoesWithIt) {
  AnimatedCharacter c = MakeAnimatedCharacter();
  c.object->transform().SetPosition(Vector3(3.0f, 0.0f, 4.0f));
  engine::Ref<PlayerAudioListenerHandler> handler = c.object->AddComponent<PlayerAudioListenerHandler>();
  engine::Ref<engine::Transform> listener = handler->Listener();
  ASSERT_TRUE(listener);
  EXPECT_EQ(listener->name(), "Audio Listener");
  // Without a parent the listener does not turn with the character, but destroying the character
  // does not take it along by itself either.
  EXPECT_FALSE(listener->parent());
  EXPECT_TRUE(listener->gameObject().GetComponent<engine::AudioListener>());

  engine::Ref<engine::GameObject> cam = engine::GameObject::Create("Camera");
  cam->transform().SetRotation(engine::Quaternion::Euler(50.0f, 90.0f, 0.0f));
  handler->SetCamera(cam->AddComponent<engine::Camera>());
  Step(1);
  EXPECT_EQ(listener->position(), Vector3(3.0f, 0.0f, 4.0f));
  // Only the camera's turn about y counts: 90 degrees gives +x. The 50 degrees of pitch are
  // dropped, or forward would have a vertical part.
  EXPECT_EQ(listener->forward(), Vector3(1.0f, 0.0f, 0.0f));

  // Characters come and go every round: their listeners must not pile up.
  engine::Destroy(c.object);
  Step(1);
  EXPECT_FALSE(listener);
  // The search includes inactive objects, so a listener that was merely switched off would be
  // found as well.
  EXPECT_TRUE(engine::FindObjectsOfType<engine::AudioListener>(true).empty());
}

}  // namespace
}  // namespace animation_test
