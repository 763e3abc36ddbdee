/*
 * Checks how transforms combine poses down a hierarchy, how reparenting and sibling moves
 * rearrange it, and how components and watchers hear of the changes. The tests build small trees
 * in the fixture's context, change one object and read the result from another, often a
 * descendant, so a stale cached pose would show up. World values are derived from the local ones
 * by scale, then rotation, then translation of each ancestor. Objects destroyed at once still keep
 * their memory until the next Step, which the watcher test relies on.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"

namespace engine {
namespace {

class TransformTest : public test_support::ContextFixture {
 protected:
  // Passing false keeps the local pose, so the new object takes on its parent's position, rotation
  // and scale instead of staying where it was created.
  Ref<GameObject> Child(const char* name, Ref<GameObject> parent) {
    auto go = GameObject::Create(name);
    go->transform().SetParent(parent->transform(), false);
    return go;
  }
};

TEST_F(TransformTest, WorldPoseComposesDownTheChainAndFollowsChanges) {
  auto root = GameObject::Create("root");
  auto child = Child("child", root);
  auto grandchild = Child("grandchild", child);
  root->transform().SetPosition({10, 0, 0});
  root->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  child->transform().SetLocalPosition({0, 0, 1});
  child->transform().SetLocalScale({2, 2, 2});
  grandchild->transform().SetLocalPosition({0, 0, 1});
  Transform& g = grandchild->transform();
  // Left-handed, y up: yaw 90 turns +z into +x.
  EXPECT_EQ(child->transform().position(), Vector3(11, 0, 0));
  // The child's scale of 2 stretches the grandchild's local offset (0,0,1) to (0,0,2), the root's
  // yaw turns that into (2,0,0), and adding the child's position (11,0,0) gives 13.
  EXPECT_EQ(g.position(), Vector3(13, 0, 0));
  EXPECT_EQ(g.forward(), Vector3(1, 0, 0));
  EXPECT_EQ(g.lossyScale(), Vector3(2, 2, 2));
  root->transform().SetPosition({0, 5, 0});  // the cache below follows
  EXPECT_EQ(g.position(), Vector3(3, 5, 0));

  const Vector3 p(1, 2, 3);
  EXPECT_EQ(g.InverseTransformPoint(g.TransformPoint(p)), p);
  EXPECT_EQ(g.InverseTransformDirection(g.TransformDirection(p)), p);
  EXPECT_EQ(g.InverseTransformVector(g.TransformVector(p)), p);
  // A direction is only rotated and keeps its length, while a vector is also scaled, hence 1
  // against 2 for the same input.
  EXPECT_EQ(g.TransformDirection(Vector3::forward()), Vector3(1, 0, 0));
  EXPECT_EQ(g.TransformVector(Vector3::forward()), Vector3(2, 0, 0));

  g.SetPosition({0, 0, 0});
  EXPECT_EQ(g.position(), Vector3(0, 0, 0));
  g.SetForward({0, 0, -1});
  EXPECT_EQ(g.forward(), Vector3(0, 0, -1));
  g.SetLocalEulerAngles({0, 45, 0});
  EXPECT_NEAR(g.localEulerAngles().y, 45.0f, 1e-3);
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalOne) {
  auto parent = GameObject::Create("parent");
  parent->transform().SetPosition({5, 0, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  auto a = GameObject::Create("a");
  a->transform().SetPosition({1, 1, 1});
  a->transform().SetParent(parent->transform());
  EXPECT_EQ(a->transform().position(), Vector3(1, 1, 1));
  // Keeping the world pose means solving for the local one: (1 - 5) / 2 = -2 on x and (1 - 0) / 2
  // = 0.5 on y and z. The local scale has to become 0.5 as well for the world scale to stay 1.
  EXPECT_EQ(a->transform().localPosition(), Vector3(-2, 0.5f, 0.5f));
  EXPECT_EQ(a->transform().lossyScale(), Vector3(1, 1, 1));
  auto b = GameObject::Create("b");
  b->transform().SetPosition({1, 1, 1});
  b->transform().SetParent(parent->transform(), false);
  // Here the local (1,1,1) is kept and the world position moves: 5 + 2 * 1 = 7 on x, 2 on y and z.
  // Detaching below uses the default again, so the 7 stays.
  EXPECT_EQ(b->transform().position(), Vector3(7, 2, 2));
  b->transform().SetParent(nullptr);
  EXPECT_EQ(b->transform().position(), Vector3(7, 2, 2));
  EXPECT_TRUE(b->transform().parent().IsNull());
  EXPECT_EQ(b->scene(), parent->scene());
}

TEST_F(TransformTest, SiblingOrderFindAndCycles) {
  auto root = GameObject::Create("root");
  auto a = Child("a", root);
  auto b = Child("b", root);
  auto c = Child("c", root);
  auto deep = Child("deep", b);
  Transform& r = root->transform();
  ASSERT_EQ(r.childCount(), 3);
  EXPECT_EQ(c->transform().GetSiblingIndex(), 2);
  // Starting from a, b, c, the three moves give c, a, b, then c, b, a, then b, c, a.
  c->transform().SetAsFirstSibling();
  EXPECT_EQ(r.GetChild(0)->name(), "c");
  EXPECT_EQ(r.GetChild(1)->name(), "a");
  a->transform().SetAsLastSibling();
  EXPECT_EQ(r.GetChild(2)->name(), "a");
  b->transform().SetSiblingIndex(0);
  EXPECT_EQ(r.GetChild(0)->name(), "b");
  EXPECT_THROW(r.GetChild(3), std::out_of_range);

  EXPECT_TRUE(r.Find("a") == Ref<Transform>(&a->transform()));
  EXPECT_TRUE(r.Find("b/deep") == Ref<Transform>(&deep->transform()));
  EXPECT_TRUE(r.Find("deep").IsNull());  // direct children only
  EXPECT_TRUE(deep->transform().root() == Ref<Transform>(&r));
  EXPECT_TRUE(deep->transform().IsChildOf(r));

  testing::LogCapture capture;
  // Hanging the root under its own descendant would close a loop. The call is refused with a
  // logged error rather than an exception, and the hierarchy stays as it was, so the capture has
  // to exist before the call.
  r.SetParent(deep->transform());
  EXPECT_TRUE(r.parent().IsNull());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "own child"));
  // Root objects have a sibling order in their scene too.
  auto other = GameObject::Create("other");
  other->transform().SetAsFirstSibling();
  EXPECT_EQ(root->scene().GetRootGameObjects().front()->name(), "other");
}

TEST_F(TransformTest, ReparentingUnderAnInactiveObjectDisablesAndLayersAreChecked) {
  // Counts the callbacks; the first enable comes from AddComponent on an active object, which is
  // why the total below is 2 after a single return to active.
  class Counter : public Behaviour {
    ENGINE_TYPE(Counter, "Tests.Counter", Behaviour)
   public:
    int enables = 0;
    int disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
  };
  auto off = GameObject::Create("off");
  off->SetActive(false);
  auto go = GameObject::Create("go");
  auto c = go->AddComponent<Counter>();
  go->transform().SetParent(off->transform());
  // The object's own active flag was never touched. The inactive parent alone switches it off in
  // the hierarchy, and detaching switches it on again.
  EXPECT_EQ(c->disables, 1);
  EXPECT_FALSE(go->activeInHierarchy());
  go->transform().SetParent(nullptr);
  EXPECT_EQ(c->enables, 2);
  go->SetLayer(31);
  EXPECT_EQ(go->layer(), 31);
  EXPECT_THROW(go->SetLayer(32), std::out_of_range);
  go->SetTag("Player");
  EXPECT_TRUE(c->CompareTag("Player"));
  EXPECT_EQ(c->name(), "go");
}

class CountingWatcher final : public TransformWatcher {
 public:
  int told = 0;

 protected:
  // Counts every notification alike, whatever caused it, so the test tells causes apart by
  // checking the total after each step.
  void TransformChanged() override { ++told; }
};

TEST_F(TransformTest, AWatcherHearsOfAChangeOnceUntilThePoseIsReadAndOfLayerPlayAndEnd) {
  auto parent = GameObject::Create("parent");
  auto go = Child("go", parent);
  CountingWatcher w;
  // Reading the pose right after this matters: a pose change is told only if the pose was read
  // since the last one, so the read arms the watcher.
  w.Watch(&go->transform());
  (void)go->transform().position();
  parent->transform().SetPosition({1, 0, 0});
  go->transform().SetLocalPosition({0, 1, 0});
  EXPECT_EQ(w.told, 1) << "a move above counts; a second one before the pose is read is not told again";
  EXPECT_EQ(go->transform().position(), Vector3(1, 1, 0));
  go->transform().SetLocalScale({2, 2, 2});
  EXPECT_EQ(w.told, 2);
  // The scale change above has not been followed by a read, yet the layer change is still told:
  // the once-until-read rule covers pose changes, not layer, activity or destruction.
  go->SetLayer(3);
  go->SetLayer(3);
  EXPECT_EQ(w.told, 3) << "only a change of layer";
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(w.told, 5);
  DestroyImmediate(go);
  EXPECT_EQ(w.told, 6);
  // DestroyImmediate told the watcher once, but the transform's memory is released during this
  // step, and only then is the watcher's pointer cleared.
  Step();
  EXPECT_EQ(w.watched(), nullptr) << "the transform lets go of its watchers when its memory goes";
}

}  // namespace
}  // namespace engine
