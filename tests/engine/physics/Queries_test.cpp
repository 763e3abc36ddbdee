/*
 * Exercises the static Physics queries and LayerMask against the fixture's walled room, whose
 * surfaces stand at round coordinates so that expected distances can be worked out by hand. The
 * tests add simple shapes or meshes to the room, run a cast, check, overlap or closest-point
 * query, and compare the result with that geometry. New colliders and SetEnabled count for queries
 * at once, while moves and SetActive need a Step or SyncTransforms before the next ray. Whether a
 * trigger is found depends on the rule passed with the query and, for UseGlobal, on state shared
 * through Physics.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "WalledRoomFixture.h"
#include "engine/core/Destroy.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/physics/MeshCollider.h"

namespace engine::testing {
namespace {

using QueryTest = WalledRoomFixture;

TEST_F(QueryTest, LayerNamesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Wall"), kWall);
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::LayerToName(kGround), "Ground");
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  // An unknown name adds no bit, so the -1 that NameToLayer gives for it must not reach the shift.
  // The result here is 512 + 256 = 768.
  EXPECT_EQ(LayerMask::GetMask("Wall", "Ground", "Nope"), (1 << kWall) | (1 << kGround));
  LayerMask::SetLayerName(31, "Top");
  // Layer 31 is the sign bit of the int mask, so the expected value is shifted as unsigned and
  // then cast. The mask is negative but still valid.
  EXPECT_EQ(LayerMask::GetMask({"Top"}), static_cast<int>(1u << 31));
  // Naming a layer past 31 throws, whereas reading the name of layer 40 above just gives an empty
  // string.
  EXPECT_THROW(LayerMask::SetLayerName(32, "x"), std::out_of_range);
}

TEST_F(QueryTest, RaycastReportsTheNearestSurface) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.distance, 10.0f);
  EXPECT_TRUE(hit.point.Equals({10, 1, 0}));
  EXPECT_TRUE(hit.normal.Equals({-1, 0, 0}));
  EXPECT_EQ(hit.collider, walls[0]->GetComponent<Collider>());
  EXPECT_EQ(hit.gameObject(), walls[0]);
  // The walls carry a collider but no Rigidbody, so the hit has a collider and a null body.
  EXPECT_TRUE(hit.rigidbody.IsNull());

  // Not normalised, limited, masked.
  EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {0, -5, 0}, hit, 1.0f));
  // Distance is in world units, not in multiples of the direction: the floor is 1 below the
  // origin, and a direction of length 5 must not turn that into 0.2. A surface exactly at the
  // limit still counts; 0.99 falls short.
  EXPECT_EQ(hit.distance, 1.0f);
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, -1, 0}, 0.99f));
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, -1, 0}, 10.0f, LayerMask::GetMask("Wall")));
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::zero()));
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 1, 0})) << "nothing above";

  // A ray from inside a wall ignores that wall.
  Box("Pillar", {5, 1, 0}, {2, 2, 2}, kWall);
  // The pillar spans x = 4 to 6 and the ray starts at its centre, so the next surface is the east
  // wall. From x = 0 the same direction meets the pillar's face at 4.
  ASSERT_TRUE(Physics::Raycast({5, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject(), walls[0]);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit)) << "a new collider is seen at once";
  EXPECT_FLOAT_EQ(hit.distance, 4.0f);
}

TEST_F(QueryTest, RaycastAllReportsEachColliderOnceNearestFirst) {
  Box("Near", {3, 1, 0}, {1, 1, 1}, kWall);
  Sphere("Far", {6, 1, 0}, 0.5f, kWall);
  const auto hits = Physics::RaycastAll({0, 1, 0}, {1, 0, 0});
  // The walls were created before these two, yet the east wall comes last at distance 10, so the
  // order is by distance and not by creation. The box face is at 3 - 0.5 = 2.5 and the ball's at 6
  // - 0.5 = 5.5; a limit of 3 leaves just the box.
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_FLOAT_EQ(hits[0].distance, 2.5f);
  EXPECT_FLOAT_EQ(hits[1].distance, 5.5f);
  EXPECT_EQ(hits[2].gameObject(), walls[0]);
  EXPECT_EQ(Physics::RaycastAll({0, 1, 0}, {1, 0, 0}, 3.0f).size(), 1u);
}

// One row of the trigger table: the rule given to the query, the global setting in force, and
// whether a trigger should then be found.
struct TriggerRuleCase {
  QueryTriggerInteraction rule;
  bool global;
  bool hitsTrigger;
};

class TriggerRules : public WalledRoomFixture, public ::testing::WithParamInterface<TriggerRuleCase> {};

TEST_P(TriggerRules, QueriesFollowTheRule) {
  const TriggerRuleCase& c = GetParam();
  auto zone = Box("Zone", {3, 1, 0}, {1, 1, 1}, kTrigger);
  zone->GetComponent<Collider>()->SetIsTrigger(true);
  Physics::SetQueriesHitTriggers(c.global);
  RaycastHit hit;
  // The east wall stands behind the zone, so the ray hits something under any rule. What the rule
  // changes is whether the zone at 2.5 or the wall at 10 is reported.
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit, Mathf::Infinity, Physics::AllLayers, c.rule));
  EXPECT_EQ(hit.gameObject() == zone, c.hitsTrigger);
  // A sphere of 0.1 at the zone's centre reaches nothing else, so the check and the overlap count
  // depend on the trigger alone.
  EXPECT_EQ(Physics::CheckSphere({3, 1, 0}, 0.1f, Physics::AllLayers, c.rule), c.hitsTrigger);
  EXPECT_EQ(Physics::OverlapSphere({3, 1, 0}, 0.1f, Physics::AllLayers, c.rule).size(), c.hitsTrigger ? 1u : 0u);
}

// Ignore and Collide are paired with the global value that would give the opposite answer, so a
// query that wrongly consulted the global setting would fail those rows.
INSTANTIATE_TEST_SUITE_P(Queries, TriggerRules,
                         ::testing::Values(TriggerRuleCase{QueryTriggerInteraction::UseGlobal, true, true},
                                           TriggerRuleCase{QueryTriggerInteraction::UseGlobal, false, false},
                                           TriggerRuleCase{QueryTriggerInteraction::Ignore, true, false},
                                           TriggerRuleCase{QueryTriggerInteraction::Collide, false, true}));

TEST_F(QueryTest, TheGlobalTriggerRuleStartsTrue) { EXPECT_TRUE(Physics::queriesHitTriggers()); }

TEST_F(QueryTest, SphereCastStartingInsideAWallIgnoresIt) {
  RaycastHit hit;
  // Centre inside the east wall, moving back into the room: the wall is not reported, the west wall is.
  ASSERT_TRUE(Physics::SphereCast({10.5f, 1, 0}, 0.25f, {-1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject(), walls[1]);
  // The sphere's centre stops one radius short of the west face, at x = -9.75, so it travels 10.5
  // + 9.75 = 20.25.
  EXPECT_FLOAT_EQ(hit.distance, 20.25f);
  EXPECT_TRUE(hit.normal.Equals({1, 0, 0}));
  EXPECT_TRUE(hit.point.Equals({-10, 1, 0}));
  // Touching the floor at the start: the floor is never in the way, the wall ahead is.
  ASSERT_TRUE(Physics::SphereCast({0, 0.25f, 0}, 0.25f, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject(), walls[2]);
  // The north face is at z = 10, so the centre travels 10 - 0.25 = 9.75.
  EXPECT_FLOAT_EQ(hit.distance, 9.75f);
  // A flying cast stops one radius short of the face it meets.
  ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, {1, 0, 0}, hit, 20.0f, LayerMask::GetMask("Wall")));
  EXPECT_FLOAT_EQ(hit.distance, 9.5f);
  // The same cast needs 9.5 to make contact, so a limit of 9.4 ends just before it.
  EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 0.5f, {1, 0, 0}, hit, 9.4f));
}

TEST_F(QueryTest, SphereCastStartingAtASurfaceHitsItAtOnceWhenMovingIn) {
  RaycastHit hit;
  // Resting on the floor and pressing into it: the floor at distance 0, not the wall beyond it.
  ASSERT_TRUE(Physics::SphereCast({0, 0.25f, 0}, 0.25f, Vector3(0, -1, 1).normalized(), hit));
  // The sphere's lowest point is exactly at y = 0. Sliding along the floor ignores it, but a
  // direction with a part into the surface makes it an immediate hit, with the contact straight
  // below the centre.
  EXPECT_EQ(hit.gameObject(), floor);
  EXPECT_EQ(hit.distance, 0.0f);
  EXPECT_TRUE(hit.normal.Equals({0, 1, 0}));
  EXPECT_TRUE(hit.point.Equals({0, 0, 0}));
  // Leaving it: nothing.
  EXPECT_FALSE(Physics::SphereCast({0, 0.25f, 0}, 0.25f, {0, 1, 0}, hit, 2.0f));
  // A level mesh the sphere rests on is in the way too, though the sphere touches it.
  auto plate = Object("Plate", {0, 0, 0}, kGround);
  // The corners are wound so that the quad at y = 1 faces up, towards the falling sphere.
  plate->AddComponent<MeshCollider>()->SetMesh({{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}, {0, 1, 2, 0, 2, 3});
  Physics::SyncTransforms();
  // The centre at 1.25 less the radius 0.25 puts the sphere's lowest point exactly on the plate.
  ASSERT_TRUE(Physics::SphereCast({0, 1.25f, 0}, 0.25f, {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject(), plate);
  EXPECT_EQ(hit.distance, 0.0f);
  // Sunk into it deeper than a touch: the whole mesh is out of the way and the floor below is met.
  ASSERT_TRUE(Physics::SphereCast({0, 1.2f, 0}, 0.25f, {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject(), floor);
  // The start is 0.05 too deep for the plate to count. The centre then falls from 1.2 to 0.25,
  // where the sphere meets the floor: 0.95.
  EXPECT_NEAR(hit.distance, 0.95f, 1e-5f);
}

TEST_F(QueryTest, ChecksOverlapsClosestPointsAndBounds) {
  auto crate = Box("Crate", {2, 0.5f, 2}, {1, 1, 1}, kWall);
  auto ball = Sphere("Ball", {-2, 0.5f, -2}, 0.5f);
  auto pill = Capsule("Pill", {-2, 1, 2}, 0.5f, 2);
  crate->AddComponent<SphereCollider>()->SetRadius(0.3f);  // a second collider on the same object

  // The crate stands on the floor and so do the test boxes, so without this mask the floor would
  // answer the checks.
  const int walls = LayerMask::GetMask("Wall");
  EXPECT_TRUE(Physics::CheckBox({2, 0.5f, 3}, {0.5f, 0.5f, 0.5f}, Quaternion::identity(), walls)) << "touching";
  // The box arguments are half extents. At z = 3 the near face is at 2.5, flush with the crate; at
  // 3.01 a gap of 0.01 is left.
  EXPECT_FALSE(Physics::CheckBox({2, 0.5f, 3.01f}, {0.5f, 0.5f, 0.5f}, Quaternion::identity(), walls));
  // A bar above the crate misses it lying flat and reaches into it standing up.
  EXPECT_FALSE(Physics::CheckBox({2, 1.5f, 2}, {0.7f, 0.05f, 0.05f}, Quaternion::identity(), walls));
  // The crate's top is at y = 1. Lying flat, the bar reaches down to 1.45; turned 90 degrees about
  // z, its long half extent of 0.7 reaches 0.8.
  EXPECT_TRUE(Physics::CheckBox({2, 1.5f, 2}, {0.7f, 0.05f, 0.05f}, Quaternion::Euler(0, 0, 90), walls));
  // The centres are 0.8 apart and the radii add up to 0.81, so the overlap with the ball is only
  // 0.01. The floor is out of reach.
  EXPECT_TRUE(Physics::CheckSphere({-2, 0.5f, -1.2f}, 0.31f));
  EXPECT_FALSE(Physics::CheckSphere({0, 1.5f, 0}, 0.4f));

  const auto around = Physics::OverlapSphere({2, 0.5f, 2}, 0.2f);
  ASSERT_EQ(around.size(), 2u) << "both colliders of the crate, once each";
  // The expected order is the one in which the colliders were added to the crate.
  EXPECT_EQ(around[0], crate->GetComponent<BoxCollider>());
  EXPECT_EQ(around[1], crate->GetComponent<SphereCollider>());
  EXPECT_EQ(Physics::OverlapSphere({2, 0.5f, 2}, 0.2f, LayerMask::GetMask("Ground")).size(), 0u);

  auto box = crate->GetComponent<BoxCollider>();
  // Outside points are clamped to the box, here x = 5 to the face at 2.5. A point inside comes
  // back unchanged instead of being pushed to the surface.
  EXPECT_TRUE(box->ClosestPoint({5, 0.7f, 2}).Equals({2.5f, 0.7f, 2}));
  EXPECT_TRUE(box->ClosestPoint({2.1f, 0.7f, 2}).Equals({2.1f, 0.7f, 2})) << "inside";
  const Vector3 onBall = ball->GetComponent<Collider>()->ClosestPoint({-2, 0.5f, 2});
  EXPECT_NEAR(Vector3::Distance(onBall, {-2, 0.5f, -1.5f}), 0.0f, 1e-5f);
  const Vector3 onPill = pill->GetComponent<Collider>()->ClosestPoint({-2, 5, 2});
  EXPECT_NEAR(Vector3::Distance(onPill, {-2, 2, 2}), 0.0f, 1e-5f);
  // The static form uses the pose it is given, not the crate's own: a box of half size 0.5 placed
  // at x = 5 ends at 5.5.
  EXPECT_TRUE(Physics::ClosestPoint({9, 0, 0}, box, {5, 0, 0}, Quaternion::identity()).Equals({5.5f, 0, 0}));

  const Bounds b = pill->GetComponent<Collider>()->bounds();
  // The capsule's height includes its round caps: height 2 centred at y = 1 spans 0 to 2.
  EXPECT_TRUE(b.min().Equals({-2.5f, 0, 1.5f}));
  EXPECT_TRUE(b.max().Equals({-1.5f, 2, 2.5f}));
  crate->transform().SetLocalScale({2, 2, 2});
  EXPECT_TRUE(box->bounds().size().Equals({2, 2, 2})) << "the object's scale applies";
}

TEST_F(QueryTest, DisabledInactiveAndDestroyedCollidersAreNotFound) {
  auto crate = Box("Crate", {3, 1, 0}, {1, 1, 1});
  RaycastHit hit;
  crate->GetComponent<Collider>()->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject(), walls[0]);
  crate->GetComponent<Collider>()->SetEnabled(true);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject(), crate);
  // Activation and moves are seen from the next sync: a frame, a step or SyncTransforms.
  crate->SetActive(false);
  Step();
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject(), walls[0]);
  crate->SetActive(true);
  crate->transform().SetPosition({5, 1, 0});
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit)) << "moved by its transform";
  EXPECT_FLOAT_EQ(hit.distance, 4.5f);
  // Immediate destruction must be visible to the very next ray, with no sync in between.
  DestroyImmediate(crate);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject(), walls[0]);
}

TEST_F(QueryTest, MeshCollidersServeAsLevelGeometry) {
  // A ramp: one quad rising from z = 0 to z = 4 by 2 units, front facing up the slope's normal.
  auto ramp = Object("Ramp", {0, 0, 0}, kGround);
  ramp->AddComponent<MeshCollider>()->SetMesh({{-1, 0, 0}, {1, 0, 0}, {1, 2, 4}, {-1, 2, 4}}, {0, 3, 2, 0, 2, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 2}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject(), ramp);
  // Halfway along, at z = 2, the slope is 1 high, so a ray from y = 5 travels 4. Raising the ramp
  // by 1 shortens that to 3.
  EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
  // The slope rises 2 over 4, so its unit normal is (0, 2, -1) / sqrt(5).
  EXPECT_NEAR(hit.normal.y, 2.0f / std::sqrt(5.0f), 1e-5f);
  EXPECT_FALSE(Physics::Raycast({0, 0.5f, 2}, {0, 1, 0}, hit)) << "from below, the ramp's back is not hit";
  ramp->transform().SetPosition({0, 1, 0});
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 5, 2}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-5f);
  EXPECT_TRUE(Physics::CheckSphere({0, 2.2f, 2}, 0.3f, LayerMask::GetMask("Ground")));

  testing::LogCapture logs;
  // A single vertex with an index of 1 points past the vertex list, so SetMesh has to report an
  // error.
  ramp->GetComponent<MeshCollider>()->SetMesh({{0, 0, 0}}, {0, 0, 1});
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "refused"));
}

TEST_F(QueryTest, BadQueryInputIsRefusedWithAnError) {
  testing::LogCapture logs;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({nan, 0, 0}, {1, 0, 0}, hit));
  EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, nan, {1, 0, 0}, hit));
  EXPECT_FALSE(Physics::CheckSphere({0, Mathf::Infinity, 0}, 1));
  // One error for each refused query: a NaN origin, a NaN radius and an infinite centre.
  EXPECT_EQ(logs.Count(LogLevel::Error), 3);
}

}  // namespace
}  // namespace engine::testing
