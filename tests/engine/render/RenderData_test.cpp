/*
 * Checks how renderers, particle systems, lines, trails and sprites keep their data, and how that
 * data changes as frames pass. Components are added to a GameObject, set through their accessors
 * and read back, either at once or after a number of frames. The fixture's frame is a tenth of a
 * second, so step counts can be read as times against the durations and lifetimes in each test.
 * Bad input is expected to be logged as an error, which is why two tests capture the log. A Ref
 * doubles as the probe for destruction, because it turns false once its object is gone.
 */
#include <gtest/gtest.h>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/ContextFixture.h"

namespace engine {
namespace {

class RenderDataTest : public test_support::ContextFixture {
 protected:
  // Step(9) therefore means 0.9 s; changing this length shifts the timing expectations below.
  RenderDataTest() { frameLength = 0.1f; }
};

TEST_F(RenderDataTest, PropertyBlockRoundTripsThroughTheRendererByNameOrId) {
  Ref<GameObject> go = GameObject::Create("Body");
  Ref<Renderer> body = go->AddComponent<SkinnedMeshRenderer>();
  Ref<Material> skin = Material::Create("Ally");
  body->SetSharedMaterial(skin);
  EXPECT_FALSE(body->HasPropertyBlock());

  // The same property is written by id here and read by name further down, and the other way round
  // for the strength, so both routes must lead to one entry.
  const int offset = Shader::PropertyToID("_Detail_Map_Offset");
  MaterialPropertyBlock block;
  body->GetPropertyBlock(block);
  EXPECT_TRUE(block.isEmpty());
  block.SetVector(offset, {0.25f, 0.5f, 0.0f, 0.0f});
  block.SetFloat("_Detail_Strength", 1.0f);
  block.SetColor("_Tint", Color(1.0f, 0.5f, 0.0f, 1.0f));
  body->SetPropertyBlock(block);
  block.SetFloat("_Detail_Strength", 0.0f);  // the renderer holds its own copy

  MaterialPropertyBlock read;
  read.SetFloat("_Invulnerable", 1.0f);  // cleared by the read
  body->GetPropertyBlock(read);
  EXPECT_EQ(read.GetVector("_Detail_Map_Offset"), Vector4(0.25f, 0.5f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(read.GetFloat(Shader::PropertyToID("_Detail_Strength")), 1.0f);
  EXPECT_EQ(read.GetVector("_Tint"), Vector4(1.0f, 0.5f, 0.0f, 1.0f));  // colours read back as vectors
  EXPECT_FALSE(read.HasFloat(Shader::PropertyToID("_Invulnerable")));
  EXPECT_FLOAT_EQ(read.GetFloat("_Invulnerable"), 0.0f);
  // The shared material never sees the overrides.
  EXPECT_FALSE(skin->HasProperty("_Detail_Strength"));
  // Setting an empty block is how overrides are removed: the renderer then reports no block at
  // all.
  body->SetPropertyBlock(MaterialPropertyBlock());
  EXPECT_FALSE(body->HasPropertyBlock());

  // material() gives the renderer its own copy; the shared one stays as it was.
  skin->SetFloat("_Glossiness", 0.5f);
  // The first call to material() makes the copy and installs it as the renderer's shared material,
  // so sharedMaterial() now returns the copy and a second material() call returns it again without
  // cloning.
  Ref<Material> own = body->material();
  own->SetFloat("_Glossiness", 0.9f);
  EXPECT_FALSE(own == skin);
  EXPECT_TRUE(body->sharedMaterial() == own);
  EXPECT_TRUE(body->material() == own);
  EXPECT_FLOAT_EQ(skin->GetFloat("_Glossiness"), 0.5f);
  // The orange tint lived in the property block, so the material's own colour is still white.
  EXPECT_EQ(skin->color(), Color::white());
}

TEST_F(RenderDataTest, NonLoopingParticlesStopAfterTheirDurationAndLastParticles) {
  Ref<GameObject> go = GameObject::Create("Hit");
  Ref<ParticleSystem> ps = go->AddComponent<ParticleSystem>();  // plays on awake
  EXPECT_TRUE(ps->isPlaying());
  // The system is already playing when these are set, so the running playback has to pick up the
  // new values.
  ps->main().loop = false;
  ps->main().duration = 1.0f;
  ps->main().startLifetime = 0.5f;
  // Emission lasts 1.0 s and a particle 0.5 s, so the system ends at about 1.5 s. The checks fall
  // at 0.9 s (emitting), 1.1 s (particles only) and 1.6 s (stopped).
  Step(9);
  EXPECT_TRUE(ps->isEmitting());
  Step(2);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());  // the last particles still live
  Step(5);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());

  // With the destroy stop action the object goes at the end of the frame it stopped in.
  ps->main().stopAction = ParticleSystemStopAction::Destroy;
  ps->Play();
  // The replay is checked at 1.4 s, just before the end at 1.5 s, and again at 1.6 s, when the
  // object must be gone.
  Step(14);
  EXPECT_TRUE(ps->isPlaying());
  Step(2);
  EXPECT_FALSE(go);
}

TEST_F(RenderDataTest, LoopingParticlesPlayUntilStopped) {
  Ref<GameObject> go = GameObject::Create("Muzzle");
  Ref<ParticleSystem> ps = go->AddComponent<ParticleSystem>();
  ps->main().duration = 0.5f;
  ps->main().startLifetime = 0.3f;
  Ref<GameObject> child = GameObject::Create("Sparks");
  child->transform().SetParent(go->transform());
  Ref<ParticleSystem> sparks = child->AddComponent<ParticleSystem>();
  sparks->main().playOnAwake = false;
  sparks->main().startLifetime = 0.3f;
  // The system may have started when it was added, before playOnAwake was cleared, so it is
  // stopped by hand to make the later Play the thing that starts it.
  sparks->Stop();
  ps->Stop();
  // A stopped system still counts as playing while particles live, so they are cleared to make
  // isPlaying false at once.
  ps->Clear();
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();  // with children
  EXPECT_TRUE(sparks->isPlaying());
  // 2.0 s is four times the duration, which a system that did not loop would not survive.
  Step(20);
  EXPECT_TRUE(ps->isPlaying());
  ps->Stop(true, ParticleSystemStopBehavior::StopEmitting);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  // 0.4 s outlasts the 0.3 s lifetime, so the particles left in parent and child have died.
  Step(4);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(sparks->isPlaying());
  ps->Play(false);
  // Clearing along with the stop ends playback immediately, with no frame in between.
  ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(go);  // no stop action
}

TEST_F(RenderDataTest, LineRendererPositionsInLocalOrWorldSpace) {
  testing::LogCapture logs;
  Ref<GameObject> go = GameObject::Create("Laser");
  go->transform().SetPosition({10.0f, 0.0f, 0.0f});
  Ref<LineRenderer> line = go->AddComponent<LineRenderer>();
  // Points are now relative to the object at x 10, so the local point (0, 0, 5) has the world
  // position (10, 0, 5).
  line->SetUseWorldSpace(false);
  line->SetPositionCount(10);
  EXPECT_EQ(line->positionCount(), 10);
  line->SetPosition(9, {0.0f, 0.0f, 5.0f});
  EXPECT_EQ(line->GetPosition(9), Vector3(0.0f, 0.0f, 5.0f));
  EXPECT_EQ(line->GetWorldPosition(9), Vector3(10.0f, 0.0f, 5.0f));
  EXPECT_EQ(line->GetPosition(3), Vector3::zero());
  // With ten points the last valid index is 9; index 10 is refused with a logged error.
  line->SetPosition(10, {1.0f, 1.0f, 1.0f});
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "LineRenderer.SetPosition index out of bounds!"));
  line->SetPositionCount(2);
  EXPECT_EQ(line->positionCount(), 2);
}

TEST_F(RenderDataTest, TrailLaysPointsAsItMovesAndOutlivesItsParent) {
  Ref<GameObject> bullet = GameObject::Create("Bullet");
  Ref<GameObject> trailObject = GameObject::Create("Trail");
  trailObject->transform().SetParent(bullet->transform());
  Ref<TrailRenderer> trail = trailObject->AddComponent<TrailRenderer>();
  trail->SetTime(0.35f);
  trail->SetAutodestruct(true);
  // One point is laid per frame, at x 0, 1 and 2, with the newest at the highest index.
  for (int i = 0; i < 3; ++i) {
    bullet->transform().SetPosition({static_cast<float>(i), 0.0f, 0.0f});
    Step(1);
  }
  EXPECT_EQ(trail->positionCount(), 3);
  EXPECT_EQ(trail->GetPosition(2), Vector3(2.0f, 0.0f, 0.0f));
  // The projectile ends: its trail is let go and stays in the scene.
  trailObject->transform().SetParent(nullptr);
  // The trail must be detached before this, or it would be destroyed along with its parent.
  Destroy(bullet);
  // The points were laid at about 0.1, 0.2 and 0.3 s. At 0.6 s their ages are 0.5, 0.4 and 0.3 s,
  // so just the newest is within the 0.35 s limit.
  Step(3);  // points older than its time drop
  EXPECT_TRUE(trailObject);
  EXPECT_EQ(trail->positionCount(), 1);
  Step(5);  // still for longer than its time: autodestruct
  EXPECT_FALSE(trailObject);
}

TEST_F(RenderDataTest, SpritesAndClonedRenderers) {
  testing::LogCapture logs;
  Ref<Texture2D> tex = Texture2D::Create(64, 32, "Atlas");
  tex->SetPixel(3, 4, Color::red());
  EXPECT_EQ(tex->GetPixel32(3, 4), Color32(255, 0, 0, 255));
  EXPECT_EQ(tex->GetPixel32(100, -5), tex->GetPixel32(63, 0));  // clamped reads
  Ref<Sprite> sprite = Sprite::Create(tex, Rect(0, 0, 32, 32), {0.5f, 0.0f});
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->pivot(), Vector2(16.0f, 0.0f));
  // The rectangle would span x 40 to 72 in a texture 64 wide, so creation fails with a null Ref
  // and a logged error.
  EXPECT_TRUE(Sprite::Create(tex, Rect(40, 0, 32, 32), {0.5f, 0.5f}).IsNull());
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "outside"));

  Ref<GameObject> go = GameObject::Create("Badge");
  Ref<SpriteRenderer> sr = go->AddComponent<SpriteRenderer>();
  sr->SetSprite(sprite);
  sr->SetColor(Color::cyan());
  MaterialPropertyBlock block;
  block.SetFloat("_Invulnerable", 1.0f);
  sr->SetPropertyBlock(block);
  Ref<GameObject> copy = Instantiate(go);
  Ref<SpriteRenderer> copied = copy->GetComponent<SpriteRenderer>();
  EXPECT_EQ(copied->color(), Color::cyan());
  // The clone refers to the same sprite asset; it does not get a sprite of its own.
  EXPECT_TRUE(copied->sprite() == sprite);
  EXPECT_FALSE(copied->HasPropertyBlock());  // run-time overrides are not copied
}

}  // namespace
}  // namespace engine
