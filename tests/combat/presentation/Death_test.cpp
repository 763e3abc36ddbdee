/*
 * Checks what dying, freezing and respawning do to a character's body, health, state and pose. The
 * fixture registers skins made of bare components, so the ragdoll has three known bones, and gives
 * the character a death handler and a skin controller. Tests kill through Kill, let time pass with
 * Step or Seconds, and bring the character back with Respawn or a match state change. Animated,
 * Simulated and Frozen tell the ragdoll's conditions apart. States are compared by index: 0 is
 * inactive, 1 idle and 5 dead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/presentation/PlayerDeathHandler.h"
#include "combat/presentation/PlayerSkinAttributes.h"
#include "combat/presentation/PlayerSkinController.h"
#include "combat/presentation/RagDollController.h"
#include "engine/anim/Animator.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "tests/combat/player/PlayerTestKit.h"

namespace player_test {
namespace {

using engine::Vector3;

constexpr const char* kSkin = "Tests/RagdollSkin";
constexpr const char* kPlainSkin = "Tests/PlainSkin";
constexpr const char* kEffect = "Tests/DeathEffect";

// Bones of the test skin: two at chest height, x 0.2..0.6 on either side, and one at the feet.
const Vector3 kLeftBone(-0.4f, 1.0f, 0.0f);
const Vector3 kRightBone(0.4f, 1.0f, 0.0f);
// Its box spans y 0.1 to 0.3, within half a unit of the character's feet, while the chest boxes
// start at y = 0.8 and stay out of reach.
const Vector3 kFootBone(0.0f, 0.2f, 0.0f);

// Builds one bone under the root and appends its body and collider to the ragdoll's lists. The
// order of the calls sets the indexes that Bone() takes: 0 left, 1 right, 2 foot.
engine::Ref<engine::Rigidbody> AddBone(engine::GameObject& root, RagDollController& ragdoll, const char* name,
                                       const Vector3& at, const Vector3& size) {
  engine::Ref<engine::GameObject> bone = engine::GameObject::Create(name);
  bone->transform().SetParent(root.transform(), false);
  bone->transform().SetLocalPosition(at);
  engine::Ref<engine::Rigidbody> body = bone->AddComponent<engine::Rigidbody>();
  engine::Ref<engine::BoxCollider> box = bone->AddComponent<engine::BoxCollider>();
  box->SetSize(size);
  ragdoll.rigidbodies.push_back(body);
  ragdoll.colliders.push_back(engine::Ref<engine::Collider>(box));
  return body;
}

class DeathTest : public PlayerFixture {
 protected:
  DeathTest() {
    engine::Templates::Register(kSkin, [](engine::GameObject& root) {
      engine::Ref<PlayerSkinAttributes> skin = root.AddComponent<PlayerSkinAttributes>();
      skin->Animator = root.AddComponent<engine::Animator>();
      engine::Ref<RagDollController> ragdoll = root.AddComponent<RagDollController>();
      AddBone(root, *ragdoll, "Left", kLeftBone, Vector3(0.4f, 0.4f, 0.4f));
      AddBone(root, *ragdoll, "Right", kRightBone, Vector3(0.4f, 0.4f, 0.4f));
      AddBone(root, *ragdoll, "Foot", kFootBone, Vector3(0.2f, 0.2f, 0.2f));
      ragdoll->ragdollAnimator = skin->Animator;
      skin->RagdollController = ragdoll;
    });
    engine::Templates::Register(kPlainSkin,
                                [](engine::GameObject& root) { root.AddComponent<PlayerSkinAttributes>(); });
    engine::Templates::Register(kEffect, [](engine::GameObject& root) {
      root.transform().SetRotation(engine::Quaternion::Euler(-90.0f, 0.0f, 0.0f));
      engine::ParticleSystem::MainModule& main = root.AddComponent<engine::ParticleSystem>()->main();
      main.loop = false;
      main.duration = 1.0f;
      main.startLifetime = 0.5f;
    });
    c = MakeCharacter("Player", [this](Character& ch) {
      // StartPos() is expected to equal kSpawn, so the pose is set before the handler is added.
      ch.object->transform().SetPositionAndRotation(kSpawn, kSpawnRot);
      engine::Ref<engine::GameObject> meshRoot = engine::GameObject::Create("MeshRoot");
      meshRoot->transform().SetParent(ch.object->transform(), false);
      ch.player->MeshRoot = meshRoot->transform();
      skins = ch.object->AddComponent<PlayerSkinController>();
      skins->Player = ch.player;
      skins->forceLoadSkinAtStart = false;
      death = ch.object->AddComponent<PlayerDeathHandler>();
      death->HealthController = ch.object->GetComponent<HealthControllerFramework>();
      death->Player = ch.player;
      death->SkinsController = skins;
      engine::Ref<BehaviourExecutionManager> order = ch.object->GetComponent<BehaviourExecutionManager>();
      order->MutableBehaviours().push_back(engine::Ref<OrderableBehaviour>(death));
      order->MutableBehaviours().push_back(engine::Ref<OrderableBehaviour>(skins));
    });
    health = c.object->GetComponent<HealthControllerFramework>();
    skins->LoadSkin(engine::Templates::Get<PlayerSkinAttributes>(kSkin));
    Step(1);
  }

  // Looked up anew on each call, so it follows a skin change. The current skin must have a
  // ragdoll: kPlainSkin sets none, which rules out the helpers below for it.
  RagDollController& Ragdoll() { return *(*skins->CurrentSkin)->RagdollController; }
  engine::Ref<engine::Rigidbody> Bone(int index) { return Ragdoll().rigidbodies[static_cast<std::size_t>(index)]; }

  void Kill(const DamageArgs& args = DamageArgs()) { health->SetHealth(0.0f, args); }
  static DamageArgs Hit(const Vector3& point, const Vector3& force) {
    DamageArgs args;
    args.HitPoint = point;
    args.HitForce = force;
    return args;
  }
  // Adding 0.5 rounds to the nearest step; a plain cast could lose one when the division lands
  // just below a whole number. With steps of 0.02 s, 4.9 gives 245.
  void Seconds(float seconds) { Step(static_cast<int>(seconds / kStep + 0.5f)); }

  // Asleep with the animator on: bodies are kinematic and colliders are triggers, so the animation
  // moves the bones and they push nothing.
  bool Animated() {
    RagDollController& r = Ragdoll();
    bool all = r.IsSleeping && r.ragdollAnimator->enabled();
    for (auto& b : r.rigidbodies) all = all && b->isKinematic();
    for (auto& col : r.colliders) all = all && col->isTrigger();
    return all;
  }
  // The opposite on every count: physics moves the bones, so the animator has to be off or both
  // would write their poses.
  bool Simulated() {
    RagDollController& r = Ragdoll();
    bool all = !r.IsSleeping && !r.ragdollAnimator->enabled();
    for (auto& b : r.rigidbodies) all = all && !b->isKinematic();
    for (auto& col : r.colliders) all = all && !col->isTrigger();
    return all;
  }
  // Asleep but with the animator off, which keeps the body in the pose it fell into. Colliders are
  // left out of this check.
  bool Frozen() {
    RagDollController& r = Ragdoll();
    bool all = r.IsSleeping && !r.ragdollAnimator->enabled();
    for (auto& b : r.rigidbodies) all = all && b->isKinematic();
    return all;
  }

  // Away from the origin and turned, so that a return to the spawn pose cannot be mistaken for a
  // default one.
  const Vector3 kSpawn{3.0f, 0.0f, -2.0f};
  const engine::Quaternion kSpawnRot = engine::Quaternion::Euler(0.0f, 90.0f, 0.0f);
  Character c;
  engine::Ref<PlayerSkinController> skins;
  engine::Ref<PlayerDeathHandler> death;
  engine::Ref<HealthControllerFramework> health;
};

TEST_F(DeathTest, AliveTheRagdollIsAnimatedAndTheHandlerHoldsTheSkin) {
  EXPECT_EQ(*death->Skin, *skins->CurrentSkin);
  EXPECT_TRUE(Animated());
  EXPECT_EQ(death->StartPos(), kSpawn);
}

TEST_F(DeathTest, AHitPushesOnlyTheBonesWithinHalfAUnitOfItsPoint) {
  // The right bone's box ends at x = 0.6 (in the character's space, turned a quarter): 0.4 away pushes, 0.6 not.
  struct Case {
    float gap;
    bool pushed;
  };
  for (const Case& k : {Case{0.4f, true}, Case{0.6f, false}}) {
    SCOPED_TRACE(k.gap);
    // Starts each case from an unbroken pose; in the second pass it also undoes the first death.
    // False leaves the character inactive, and the kill has to work from there too.
    death->Respawn(false);
    Step(1);
    const engine::Transform& right = Bone(1)->transform();
    const Vector3 outward = (right.position() - Bone(0)->transform().position()).normalized();
    // 0.2 is half the box's width, so the gap counts from its face: a gap of 0.4 puts the point
    // 0.6 from the bone's centre, a gap of 0.6 puts it 0.8 away.
    const Vector3 point = right.position() + outward * (0.2f + k.gap);
    Kill(Hit(point, outward * 3.0f));
    EXPECT_EQ(c.StateIndex(), 5);
    EXPECT_TRUE(Simulated());
    Step(1);
    // Outward is horizontal, so gravity adds nothing to either dot product. The left bone's box is
    // at least 1.2 from the point in both cases.
    EXPECT_EQ(Vector3::Dot(Bone(1)->velocity(), outward) > 1.0f, k.pushed);
    EXPECT_NEAR(Vector3::Dot(Bone(0)->velocity(), outward), 0.0f, 1e-3f);
  }
}

TEST_F(DeathTest, ADeathWithoutHitDataPushesDownAtTheCharactersFeet) {
  Kill();
  Step(1);
  // Gravity pulls every bone alike; only the foot bone lies within reach of the character's position.
  EXPECT_LT(Bone(2)->velocity().y, Bone(0)->velocity().y - 0.5f);
  EXPECT_NEAR(Bone(0)->velocity().y, Bone(1)->velocity().y, 1e-3f);
}

TEST_F(DeathTest, TheRagdollFreezesFiveSecondsAfterTheDeath) {
  Kill();
  Seconds(4.9f);
  EXPECT_TRUE(Simulated());
  Seconds(0.2f);
  EXPECT_TRUE(Frozen());
  const Vector3 resting = Bone(0)->transform().position();
  Seconds(1.0f);
  EXPECT_EQ(Bone(0)->transform().position(), resting);
}

TEST_F(DeathTest, AFreezeLeftByAnEarlierDeathDoesNotStopALaterFall) {
  Kill();
  Seconds(2.0f);
  death->Respawn(true);
  EXPECT_FALSE(Ragdoll().IsFreezePending());
  Seconds(1.0f);
  // The second death comes at 2 + 1 = 3 s. A first freeze still due at 5 s would fail the check at
  // 5.5 s; the second is due at 8 s, and the last check is at 8.1 s.
  Kill();
  Seconds(2.5f);  // past the first death's five seconds
  EXPECT_TRUE(Simulated());
  Seconds(2.6f);
  EXPECT_TRUE(Frozen());
}

TEST_F(DeathTest, RespawnBringsADeadCharacterBackIdleAliveAndOnItsSpawnPose) {
  const Vector3 bindPose = Bone(0)->transform().localPosition();
  Kill(Hit(Bone(0)->transform().position(), Vector3(0.0f, 0.0f, 4.0f)));
  c.motor->SetPositionAndRotation(Vector3(9.0f, 0.0f, 9.0f), engine::Quaternion::identity());
  Seconds(0.5f);
  // Makes sure that the fall has moved the bone; otherwise finding the bind pose again after the
  // respawn would prove nothing.
  ASSERT_NE(Bone(0)->transform().localPosition(), bindPose);

  // No step follows: state, health, pose and ragdoll must all be back when Respawn returns.
  death->Respawn(true);
  EXPECT_EQ(c.StateIndex(), 1);
  EXPECT_FALSE(health->IsDead());
  EXPECT_EQ(health->GetHealth(), 1.0f);
  EXPECT_TRUE(Animated());
  EXPECT_EQ(Bone(0)->transform().localPosition(), bindPose);
  EXPECT_EQ(c.motor->TransientPosition(), kSpawn);
  EXPECT_EQ(c.motor->TransientRotation(), kSpawnRot);
}

TEST_F(DeathTest, PreRoundStartResetsEvenALivingCharacterInactive) {
  hub->SetState(MatchState::RoundStarted);
  hub->SetState(MatchState::RoundRunning);
  ASSERT_EQ(c.StateIndex(), 1);
  health->_maxHealth = 2.0f;
  // 1.5 out of 2 keeps the outcomes apart: untouched health would read 1.5, a refill to the
  // maximum 2, and the respawn gives 1.
  health->SetHealth(1.5f, DamageArgs());
  c.motor->SetPositionAndRotation(Vector3(-5.0f, 0.0f, 1.0f), engine::Quaternion::identity());

  hub->SetState(MatchState::PreRoundStart);
  EXPECT_EQ(c.StateIndex(), 0);
  // One, not the maximum: the respawn's own value.
  EXPECT_EQ(health->GetHealth(), 1.0f);
  EXPECT_EQ(c.motor->TransientPosition(), kSpawn);
  EXPECT_TRUE(Animated());
}

TEST_F(DeathTest, TheDeathEffectAppearsWhereTheCharacterDiedAndGoesAwayWhenItHasPlayed) {
  playerSettings->DeathEffectTemplate = engine::Templates::Get<engine::ParticleSystem>(kEffect);
  Kill();
  std::vector<engine::Ref<engine::ParticleSystem>> effects = engine::FindObjectsOfType<engine::ParticleSystem>();
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0]->transform().position(), kSpawn);
  EXPECT_EQ(effects[0]->transform().rotation(), playerSettings->DeathEffectTemplate->transform().rotation());
  // The effect lasts its duration plus the particles' lifetime, 1.0 + 0.5 = 1.5 s, so 1.4 s is
  // just before the end and 1.6 s just after.
  Seconds(1.4f);
  EXPECT_TRUE(effects[0]);
  Seconds(0.2f);
  EXPECT_FALSE(effects[0]);
  playerSettings->DeathEffectTemplate = nullptr;
}

TEST_F(DeathTest, ASkinWithoutRagdollDiesAndRespawnsAllTheSame) {
  skins->LoadSkin(engine::Templates::Get<PlayerSkinAttributes>(kPlainSkin));
  Step(1);
  // The handler must have followed the change to the plain skin, or the kill below would not test
  // a missing ragdoll.
  ASSERT_EQ(*death->Skin, *skins->CurrentSkin);
  Kill(Hit(kSpawn, Vector3::right()));
  EXPECT_EQ(c.StateIndex(), 5);
  death->Respawn(false);
  EXPECT_EQ(c.StateIndex(), 0);
  EXPECT_FALSE(health->IsDead());
}

}  // namespace
}  // namespace player_test
