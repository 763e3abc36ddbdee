/*
 * Pins down how Ref handles behave while their target lives, after it is destroyed, and when they
 * were never assigned. The tests create objects, keep extra handles to them, destroy them through
 * Destroy or DestroyImmediate, and check what the remaining handles report. Step runs a frame of
 * the fixture, which is what lets a deferred Destroy take effect. The last test turns to the
 * hierarchy searches and checks which components they return and in what order.
 */
#include <gtest/gtest.h>

#include <map>
#include <unordered_set>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "tests/support/ContextFixture.h"

namespace engine {
namespace {

class IHealth {
 public:
  virtual ~IHealth() = default;
  virtual int Health() const = 0;
};

// Has two unrelated bases, so the IHealth part may sit at another address than the Behaviour part.
// Handles to either part must still compare equal.
class Healthy : public Behaviour, public IHealth {
  ENGINE_TYPE(Healthy, "Tests.Healthy", Behaviour)

 public:
  int Health() const override { return 7; }
};

class Other : public Behaviour {
  ENGINE_TYPE(Other, "Tests.Other", Behaviour)
};

using RefTest = test_support::ContextFixture;

TEST_F(RefTest, NullAndDeadAreNotAliveAndThrowOnUse) {
  Ref<GameObject> none;
  EXPECT_FALSE(none);
  EXPECT_TRUE(none.IsNull());
  EXPECT_TRUE(none == nullptr);
  EXPECT_THROW(none->name(), MissingReferenceException);

  auto go = GameObject::Create("a");
  Ref<GameObject> copy = go;
  EXPECT_TRUE(copy);
  DestroyImmediate(go);
  EXPECT_FALSE(copy);
  // A dead handle is falsy like a null one, but IsNull tells them apart: it is true only for the
  // handle that was never assigned.
  EXPECT_FALSE(copy.IsNull());
  EXPECT_EQ(copy.TryGet(), nullptr);
  try {
    copy->SetActive(true);
    FAIL();
  } catch (const MissingReferenceException& e) {
    EXPECT_STREQ(e.what(), "The object of type 'GameObject' has been destroyed but you are still trying to access it.");
  }
  EXPECT_TRUE((std::is_base_of_v<std::runtime_error, MissingReferenceException>));
}

TEST_F(RefTest, DiesAtTheEndOfTheFrameOfDestroy) {
  auto go = GameObject::Create("a");
  Ref<Healthy> h = go->AddComponent<Healthy>();
  Ref<Transform> t = &go->transform();
  Destroy(go);
  // Destroy only marks the object here. It and its components stay usable until the frame run by
  // Step ends.
  EXPECT_TRUE(go);
  EXPECT_TRUE(h);
  Step();
  EXPECT_FALSE(go);
  EXPECT_FALSE(h);
  EXPECT_FALSE(t);
}

TEST_F(RefTest, InterfacesConversionsAndCasts) {
  auto go = GameObject::Create("a");
  go->AddComponent<Other>();
  Ref<Healthy> h = go->AddComponent<Healthy>();

  Ref<IHealth> i = go->GetComponent<IHealth>();
  ASSERT_TRUE(i);
  EXPECT_EQ(i->Health(), 7);
  EXPECT_TRUE(i == h);

  Ref<Behaviour> asBase = h;  // derived -> base
  EXPECT_TRUE(asBase == h);
  EXPECT_TRUE(asBase.As<Healthy>());
  EXPECT_FALSE(asBase.As<Other>());
  EXPECT_TRUE(i.As<Healthy>() == h);
  // IHealth does not derive from Object, so this cast has to go through the real type of the
  // component.
  EXPECT_TRUE(i.As<Object>());

  Ref<IHealth> fromRaw = h.TryGet();
  EXPECT_TRUE(fromRaw == i);
  DestroyImmediate(h);
  EXPECT_FALSE(i);
  EXPECT_FALSE(i.As<Healthy>());
  EXPECT_THROW(i->Health(), MissingReferenceException);
}

TEST_F(RefTest, IdentityHashAndOrderSurviveDeath) {
  auto a = GameObject::Create("a");
  auto b = GameObject::Create("b");
  std::unordered_set<Ref<GameObject>> set{a, b, a};
  EXPECT_EQ(set.size(), 2u);
  std::map<Ref<GameObject>, int> map{{a, 1}, {b, 2}};
  Ref<GameObject> deadA = a;
  DestroyImmediate(a);
  Step();
  // A new object does not take the dead one's identity, even at the same address.
  auto c = GameObject::Create("c");
  EXPECT_FALSE(deadA == c);
  // Both handles are dead by now, and equality still holds because they named the same object.
  EXPECT_TRUE(deadA == a);
  EXPECT_EQ(map.at(deadA), 1);
  EXPECT_EQ(set.count(deadA), 1u);
  EXPECT_FALSE(Ref<GameObject>() == deadA);
}

TEST_F(RefTest, StaysDeadWhileItsLifeIsReusedByNewObjects) {
  auto a = GameObject::Create("a");
  Ref<GameObject> deadA = a;
  Ref<Transform> deadT = &a->transform();
  DestroyImmediate(a);
  Step();
  std::vector<Ref<GameObject>> made;
  // Many creations in a row give the storage of the dead object every chance to be reused, which
  // must not revive the old handles.
  for (int i = 0; i < 64; ++i) {
    made.push_back(GameObject::Create("n"));
    EXPECT_FALSE(deadA);
    EXPECT_FALSE(deadT);
    EXPECT_FALSE(made.back() == deadA);
    EXPECT_TRUE(made.back());
  }
  for (auto& r : made) DestroyImmediate(r);
  Step();
  for (auto& r : made) EXPECT_FALSE(r);
}

TEST_F(RefTest, GetComponentFamilies) {
  auto root = GameObject::Create("root");
  auto a = GameObject::Create("a");
  auto a1 = GameObject::Create("a1");
  auto b = GameObject::Create("b");
  a->transform().SetParent(root->transform());
  a1->transform().SetParent(a->transform());
  b->transform().SetParent(root->transform());
  // Components are added in the order b, a1, root, a, which differs from the hierarchy order, so
  // the results below can only come from a depth-first walk with parents before children.
  auto hb = b->AddComponent<Healthy>();
  auto ha1 = a1->AddComponent<Healthy>();
  auto hroot = root->AddComponent<Healthy>();
  auto ha = a->AddComponent<Healthy>();

  auto all = root->GetComponentsInChildren<IHealth>();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_TRUE(all[0] == hroot);
  EXPECT_TRUE(all[1] == ha);
  EXPECT_TRUE(all[2] == ha1);
  EXPECT_TRUE(all[3] == hb);

  a->SetActive(false);
  // Deactivating a also hides its child a1, so 2 of the 4 components remain, those on root and b.
  EXPECT_EQ(root->GetComponentsInChildren<Healthy>().size(), 2u);
  EXPECT_EQ(root->GetComponentsInChildren<Healthy>(true).size(), 4u);
  EXPECT_TRUE(root->GetComponentInChildren<Other>().IsNull());

  auto up = a1->GetComponentsInParent<Healthy>(true);
  ASSERT_EQ(up.size(), 3u);
  EXPECT_TRUE(up[0] == ha1);
  EXPECT_TRUE(up[1] == ha);
  EXPECT_TRUE(up[2] == hroot);
  // Inactive objects are skipped unless asked for.
  EXPECT_TRUE(a1->GetComponentInParent<Healthy>() == hroot);
  // The upward search starts at the component's own object, not at its parent.
  EXPECT_TRUE(hb->GetComponentInParent<Healthy>() == hb);
}

}  // namespace
}  // namespace engine
