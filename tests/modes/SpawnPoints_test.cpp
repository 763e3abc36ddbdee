/*
 * Checks how spawn points are looked up in a container and how a Mover carries a prop between its
 * home and a place further out. The container tests build a list of points whose x coordinate
 * equals their index, then query it by index and at random. The Mover tests step time to shortly
 * before the end of a leg and measure the distance from home, so their waits depend on the leg
 * length of 0.9 s.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/math/Vector3.h"
#include "modes/PlayerSpawnController.h"
#include "modes/SpawnPointsContainerBase.h"
#include "tests/support/ContextFixture.h"

namespace modes_test {
namespace {

using engine::Vector3;

class SpawnPointsTest : public test_support::ContextFixture {
 protected:
  engine::Ref<SpawnPointsContainerBase> Container(int points) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Points");
    engine::Ref<SpawnPointsContainerBase> container = go->AddComponent<SpawnPointsContainerBase>();
    for (int i = 0; i < points; ++i) {
      engine::Ref<engine::GameObject> point = engine::GameObject::Create("P" + std::to_string(i));
      // The x coordinate doubles as the index, which lets the random test tell from a position
      // which point it was given.
      point->transform().SetPosition(Vector3(static_cast<float>(i), 0.0f, 0.0f));
      container->m_Points.push_back(&point->transform());
    }
    return container;
  }
};

TEST_F(SpawnPointsTest, AnIndexIsClampedIntoTheList) {
  engine::Ref<SpawnPointsContainerBase> four = Container(4);
  // An index below 0 gives the first point and one past the end the last: -3 becomes 0, and 99
  // becomes 3 in a list of four.
  const struct {
    int index;
    std::size_t expected;
  } cases[] = {{-3, 0}, {0, 0}, {2, 2}, {3, 3}, {99, 3}};
  for (const auto& c : cases) EXPECT_EQ(four->GetPoint(c.index), four->Points()[c.expected]) << c.index;
}

TEST_F(SpawnPointsTest, ARandomPointComesFromTheList) {
  engine::Ref<SpawnPointsContainerBase> four = Container(4);
  std::vector<int> seen(4, 0);
  for (int i = 0; i < 200; ++i) {
    engine::Ref<engine::Transform> p = four->GetRandomPoint();
    ASSERT_TRUE(p);
    ++seen[static_cast<std::size_t>(p->position().x)];
  }
  // If the four points are equally likely, the chance that 200 draws miss a given one is 0.75 to
  // the power of 200, about 1e-25.
  for (int count : seen) EXPECT_GT(count, 0);
}

TEST_F(SpawnPointsTest, AnEmptyListGivesNoPointAndSaysSo) {
  engine::Ref<SpawnPointsContainerBase> none = Container(0);
  EXPECT_FALSE(none->GetPoint(0));
  EXPECT_FALSE(none->GetRandomPoint());
  // One error for each of the two lookups, which both return an empty reference.
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 2);
}

class MoverTest : public test_support::ContextFixture {
 protected:
  engine::Ref<Mover> Prop(const Vector3& at, const Vector3& home, bool move) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Prop");
    // The object stays inactive until position, pos and move are set, so the Mover first becomes
    // active with its final values.
    go->SetActive(false);
    go->transform().SetPosition(at);
    engine::Ref<Mover> mover = go->AddComponent<Mover>();
    mover->pos = home;
    mover->move = move;
    go->SetActive(true);
    return mover;
  }
  static float OutDistance(const Vector3& home, const Vector3& p) { return (p - home).magnitude(); }
};

// A leg takes 0.9 s; out is about 8.5 units: (-6, 0, -6) turned by at most 20 degrees about the vertical.
TEST_F(MoverTest, WithMoveOffItFirstStaysHomeForALegThenSwingsOutAndBack) {
  const Vector3 home(2.0f, 0.0f, 3.0f);
  // A zero pos does not send the prop to the origin: it keeps the position it was placed at as its
  // home.
  engine::Ref<Mover> mover = Prop(home, Vector3::zero(), false);
  StepSeconds(0.85f);
  EXPECT_LT(OutDistance(home, mover->transform().position()), 1e-4f);
  // Now at 1.75 s, 0.05 s before the outward leg ends at 1.8 s, hence a lower bound of 7.5 rather
  // than the full 8.49.
  StepSeconds(0.9f);
  const Vector3 out = mover->transform().position();
  EXPECT_GT(OutDistance(home, out), 7.5f);
  EXPECT_LT(OutDistance(home, out), 8.49f);
  // The way out points 45 degrees between the negative axes, so a turn of 20 degrees still leaves
  // both x and z below home.
  EXPECT_LT(out.x, home.x);
  EXPECT_LT(out.z, home.z);
  StepSeconds(0.9f);
  EXPECT_LT(OutDistance(home, mover->transform().position()), 1.0f);
}

TEST_F(MoverTest, AHomeSetElsewhereIsReachedFirst) {
  const Vector3 home(10.0f, 0.0f, 0.0f);
  engine::Ref<Mover> mover = Prop(Vector3::zero(), home, false);
  // 0.44 s is just under half of the 0.9 s leg, so x should be near 5 of the 10 units.
  StepSeconds(0.44f);
  const float halfway = mover->transform().position().x;
  EXPECT_GT(halfway, 4.0f);
  EXPECT_LT(halfway, 6.0f);
  StepSeconds(0.4f);
  EXPECT_GT(mover->transform().position().x, 9.0f);
  StepSeconds(0.9f);
  EXPECT_GT(OutDistance(home, mover->transform().position()), 7.5f);
}

}  // namespace
}  // namespace modes_test
