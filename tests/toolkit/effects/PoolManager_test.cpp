/*
 * Checks the pool behind PoolManager: Create hands out an inactive copy of a template if there is
 * one and makes a new copy otherwise, and Remove frees a copy by deactivating it. Copies are
 * listed per template under the template's instance ID, and their active state tells free ones
 * from those in use. The tests also cover delayed removal on game time, destroyed copies, scene
 * loads and components added to a copy on request.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"
#include "toolkit/effects/PoolManager.h"
#include "toolkit/routines/EventManagerTools.h"

namespace poolmanager_test {

using engine::Quaternion;
using engine::Vector3;
using HalvernTools::IPooledObject;
using HalvernTools::PooledComponentType;
using HalvernTools::PoolManager;

class Spark : public engine::Behaviour {
  ENGINE_TYPE(Spark, "Tests.Spark", engine::Behaviour)

 public:
  Spark() = default;
};

class Respawning : public engine::Behaviour, public IPooledObject {
  ENGINE_TYPE(Respawning, "Tests.Respawning", engine::Behaviour)

 public:
  Respawning() = default;
  int initialized = 0;
  int respawned = 0;
  void Initialize() override { ++initialized; }
  void OnRespawned() override { ++respawned; }
};

class IEffect {
 public:
  virtual ~IEffect() = default;
};

class PoolManagerTest : public test_support::ContextFixture {
 protected:
  PoolManagerTest() { frameLength = 0.25f; }
  void SetUp() override {
    engine::Templates::Register("Effects/Spark", [](engine::GameObject& root) { root.AddComponent<Spark>(); });
    // The order of these calls gives the scene index: Arena is 0, which Boot starts, and Extra is
    // 1, which the scene load test adds.
    engine::SceneManager::AddToBuild("Scenes/Arena.scene", [](engine::Scene) {});
    engine::SceneManager::AddToBuild("Scenes/Extra.scene", [](engine::Scene) {});
    ctx.Boot(0);
    spark = engine::Templates::Get("Effects/Spark");
    ASSERT_TRUE(static_cast<bool>(spark));
  }
  engine::Ref<Spark> Create(const Vector3& at = Vector3()) {
    return PoolManager::Create<Spark>(spark, at, Quaternion::identity());
  }
  // Returns a copy of the list for this template, or an empty one if the pool has no entry for it,
  // so callers need not tell the two cases apart.
  std::vector<engine::Ref<engine::GameObject>> Pooled() const {
    auto it = PoolManager::gameObjects().find(spark->GetInstanceID());
    return it == PoolManager::gameObjects().end() ? std::vector<engine::Ref<engine::GameObject>>() : it->second;
  }

  engine::Ref<engine::GameObject> spark;
};

TEST_F(PoolManagerTest, InactiveCopiesAreReusedAtTheNewPose) {
  engine::Ref<Spark> first = Create({1, 0, 0});
  engine::Ref<Spark> second = Create({2, 0, 0});
  ASSERT_TRUE(static_cast<bool>(first));
  EXPECT_FALSE(first == second);
  EXPECT_EQ(first->name(), "Spark(Clone)");
  EXPECT_EQ(Pooled().size(), 2u);

  PoolManager::Remove(first);
  EXPECT_FALSE(first->gameObject().activeSelf());
  engine::Ref<Spark> again = Create({5, 6, 7});
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again->gameObject().activeSelf());
  EXPECT_EQ(again->transform().position(), Vector3(5, 6, 7));
  EXPECT_EQ(Pooled().size(), 2u);

  // Anyone may free a copy by deactivating it.
  second->gameObject().SetActive(false);
  EXPECT_EQ(Create(), second);
  // The template has no Respawning and none is requested here, so the typed result is null.
  EXPECT_TRUE(PoolManager::Create<Respawning>(spark, {}, Quaternion::identity()).IsNull());
}

TEST_F(PoolManagerTest, ParentIsSetWhenGivenAndKeptWhenNot) {
  auto holder = engine::GameObject::Create("Holder");
  // With the holder at x = 10, a position taken as local would read 11 instead of 1.
  holder->transform().SetPosition({10, 0, 0});
  engine::Ref<Spark> s = PoolManager::Create<Spark>(spark, {1, 0, 0}, Quaternion::identity(), holder->transform());
  EXPECT_EQ(s->transform().parent(), engine::Ref<engine::Transform>(holder->transform()));
  EXPECT_EQ(s->transform().position(), Vector3(1, 0, 0));
  PoolManager::Remove(s->gameObject());
  // No parent is passed, so the reused copy stays under the holder, and the position is still
  // applied in world space.
  engine::Ref<Spark> reused = Create({3, 0, 0});
  EXPECT_EQ(reused, s);
  EXPECT_EQ(reused->transform().parent(), engine::Ref<engine::Transform>(holder->transform()));
  EXPECT_EQ(reused->transform().position(), Vector3(3, 0, 0));
}

TEST_F(PoolManagerTest, DestroyedCopiesAreCleanedWithOneWarning) {
  engine::testing::LogCapture log;
  engine::Ref<Spark> doomed = Create();
  engine::Ref<Spark> kept = Create();
  // kept is freed while doomed is destroyed without being removed, so the next Create meets both a
  // dead entry and a free one.
  PoolManager::Remove(kept);
  engine::Destroy(doomed->gameObject());
  Step(1);
  EXPECT_EQ(Create(), kept);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Object not removed properly from pool manager"));
  EXPECT_EQ(Pooled().size(), 1u);
}

TEST_F(PoolManagerTest, SceneLoadTakesHandedOutCopiesOutOfThePoolWithOneHandler) {
  const int handlersBefore = engine::SceneManager::sceneLoaded().Count();
  std::vector<engine::Ref<Spark>> made;
  // Each pass frees its copy before the next one asks, so all 20 hand-outs are the same object.
  // The scene handler must be added once for them, not once per Create.
  for (int i = 0; i < 20; ++i) {
    made.push_back(Create());
    PoolManager::Remove(made.back());
  }
  EXPECT_EQ(made.front(), made.back());
  EXPECT_EQ(engine::SceneManager::sceneLoaded().Count(), handlersBefore + 1);

  engine::Ref<Spark> old = made.front();
  // An additive load leaves the objects of the first scene alive, so old can still be checked
  // after the pool has let go of it.
  engine::SceneManager::LoadScene(1, engine::LoadSceneMode::Additive);
  Step(1);
  EXPECT_TRUE(Pooled().empty());
  ASSERT_TRUE(static_cast<bool>(old));
  engine::Ref<Spark> fresh = Create();
  EXPECT_FALSE(fresh == old);

  // Only what was handed out before the load leaves: a copy handed out after it stays pooled.
  PoolManager::Remove(fresh);
  EXPECT_EQ(Create(), fresh);
  EXPECT_EQ(engine::SceneManager::sceneLoaded().Count(), handlersBefore + 1);
}

TEST_F(PoolManagerTest, DelayedRemoval) {
  engine::Ref<Spark> selfOff = Create();
  engine::Ref<Spark> timed = Create();
  PoolManager::Remove(selfOff, 2);
  PoolManager::Remove(timed->gameObject(), 1);
  EXPECT_EQ(*HalvernTools::EventManagerTools::entriesCount, 2);
  Step(4);  // game time 0.75 at the last step
  EXPECT_TRUE(timed->gameObject().activeSelf());
  selfOff->gameObject().SetActive(false);
  // Deactivating selfOff by hand ends its pending removal early, well before 2 s. At 1 s the entry
  // for timed is still waiting, because the game time has to exceed the due time, not just reach
  // it.
  Step(1);
  EXPECT_EQ(*HalvernTools::EventManagerTools::entriesCount, 1);
  Step(1);  // game time 1.25 > 1
  EXPECT_FALSE(timed->gameObject().activeSelf());
  EXPECT_EQ(*HalvernTools::EventManagerTools::entriesCount, 0);

  // No game time passes at scale 0.
  engine::Time::SetTimeScale(0);
  engine::Ref<Spark> frozen = Create();
  PoolManager::Remove(frozen, 0.5f);
  Step(20);
  EXPECT_TRUE(frozen->gameObject().activeSelf());

  // A delay of 0 acts inside the call and needs no frame, which is why it works at scale 0.
  PoolManager::Remove(frozen, 0);
  EXPECT_FALSE(frozen->gameObject().activeSelf());
}

TEST_F(PoolManagerTest, RemoveOfANullOrDestroyedObjectThrows) {
  EXPECT_THROW(PoolManager::Remove(engine::Ref<engine::GameObject>()), engine::MissingReferenceException);
  engine::Ref<Spark> s = Create();
  // s now refers to a destroyed object without a frame having passed, and Remove treats it like a
  // null reference.
  engine::DestroyImmediate(s->gameObject());
  EXPECT_THROW(PoolManager::Remove(s), engine::MissingReferenceException);
}

TEST_F(PoolManagerTest, PooledComponentIsAddedOnceThenRespawned) {
  engine::testing::LogCapture log;
  const auto type = PooledComponentType::Of<Respawning>();
  engine::Ref<Respawning> r =
      PoolManager::Create<Respawning>(spark, {}, Quaternion::identity(), nullptr, type);
  ASSERT_TRUE(static_cast<bool>(r));
  EXPECT_EQ(r->initialized, 1);
  PoolManager::Remove(r);
  engine::Ref<Respawning> again = PoolManager::Create<Respawning>(spark, {}, Quaternion::identity(), nullptr, type);
  EXPECT_EQ(again, r);
  EXPECT_EQ(r->initialized, 1);
  // Two hand-outs give one Initialize and one OnRespawned: the component stays on the copy and is
  // not set up again.
  EXPECT_EQ(r->respawned, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(PoolManagerTest, UnusablePooledComponentsLogAndStillHandOut) {
  engine::testing::LogCapture log;
  engine::Ref<Spark> a =
      PoolManager::Create<Spark>(spark, {}, Quaternion::identity(), nullptr, PooledComponentType::Of<IEffect>());
  EXPECT_TRUE(static_cast<bool>(a));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "You cannot add IEffect as a component because it is an interface, not a Behaviour"));
  // a is still active, so b is a separate copy. An unsuitable type costs an error line but not the
  // hand-out.
  engine::Ref<Spark> b =
      PoolManager::Create<Spark>(spark, {}, Quaternion::identity(), nullptr, PooledComponentType::Of<Spark>());
  EXPECT_TRUE(static_cast<bool>(b));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "The type Spark doesn't use IPooledObject interface and was requested to be added into a "
                           "pooledObject"));
  EXPECT_EQ(b->gameObject().componentCount(), 2);
}

}  // namespace poolmanager_test
