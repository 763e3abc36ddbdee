#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Destroy.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/ContextFixture.h"

namespace engine {
namespace {

// A 20 x 20 walled room (floor top at y = 0) split by an inner wall along z = 0 from the west wall to x = 4:
// from the south half the north half is reached only round the wall's east end.
class NavRoomFixture : public test_support::ContextFixture {
 protected:
  static constexpr int kGround = 8;
  static constexpr int kWall = 9;

  NavRoomFixture() {
    LayerMask::SetLayerName(kGround, "Ground");
    LayerMask::SetLayerName(kWall, "Wall");
    Box("Floor", {0, -0.5f, 0}, {22, 1, 22}, kGround);
    Box("WallEast", {10.5f, 1.5f, 0}, {1, 3, 22}, kWall);
    Box("WallWest", {-10.5f, 1.5f, 0}, {1, 3, 22}, kWall);
    Box("WallNorth", {0, 1.5f, 10.5f}, {22, 3, 1}, kWall);
    Box("WallSouth", {0, 1.5f, -10.5f}, {22, 3, 1}, kWall);
    Box("WallInner", {-3.0f, 1.5f, 0}, {14, 3, 1}, kWall);
  }

  Ref<GameObject> Box(const std::string& name, const Vector3& position, const Vector3& size, int layer) {
    Ref<GameObject> go = GameObject::Create(name);
    go->SetLayer(layer);
    go->transform().SetPosition(position);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }

  Ref<NavMeshAgent> Agent(const Vector3& at, float speed = 5.0f, float acceleration = 50.0f) {
    Ref<GameObject> go = GameObject::Create("Agent");
    go->transform().SetPosition(at);
    Ref<NavMeshAgent> agent = go->AddComponent<NavMeshAgent>();
    agent->speed = speed;
    agent->acceleration = acceleration;
    agent->angularSpeed = 3600.0f;
    return agent;
  }

  // Inside the inner wall grown by the agent's radius (less a little for the mesh's rounding).
  static bool InInnerWall(const Vector3& p) { return p.x < 4.0f + 0.4f && p.z > -0.9f && p.z < 0.9f; }
};

TEST_F(NavRoomFixture, SamplingFindsTheNearestMeshPointWithinTheDistance) {
  ASSERT_TRUE(NavMesh::Build());
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({2, 1, -5}, hit, 2.0f, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.x, 2.0f, 0.01f);
  EXPECT_NEAR(hit.position.y, 0.0f, 0.15f);
  EXPECT_NEAR(hit.position.z, -5.0f, 0.01f);
  EXPECT_NEAR(hit.distance, 1.0f, 0.15f);
  EXPECT_FALSE(NavMesh::SamplePosition({2, 1, -5}, hit, 0.5f, NavMesh::AllAreas));
  EXPECT_FALSE(hit.hit);
  // Inside the wall the nearest point is beside it, the agent's radius off its face.
  ASSERT_TRUE(NavMesh::SamplePosition({-3, 0, 0}, hit, 100.0f, NavMesh::AllAreas));
  EXPECT_FALSE(InInnerWall(hit.position));
  EXPECT_NEAR(std::abs(hit.position.z), 1.0f, 0.25f);
  // The walls' tops are narrower than the agent: nothing to stand on up there.
  ASSERT_TRUE(NavMesh::SamplePosition({0, 3.2f, 10.5f}, hit, 100.0f, NavMesh::AllAreas));
  EXPECT_LT(hit.position.y, 0.2f);
}

TEST_F(NavRoomFixture, WithoutAMeshNothingIsFound) {
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 100.0f, NavMesh::AllAreas));
  std::vector<Vector3> corners;
  EXPECT_FALSE(NavMesh::CalculatePath({-5, 0, -5}, {-5, 0, 5}, corners));
  Ref<NavMeshAgent> agent = Agent({-5, 0, -5});
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->SetDestination({-5, 0, 5}));
  Step(10);
  EXPECT_EQ(agent->transform().position(), Vector3(-5, 0, -5));
}

TEST_F(NavRoomFixture, BuildLeavesOutTriggersBodiesAndOtherLayers) {
  // A crate on a body, a trigger box and a box on a layer left out would each block the gap east of the wall.
  Ref<GameObject> crate = Box("Crate", {7, 1, 0}, {7, 2, 1}, kWall);
  crate->AddComponent<Rigidbody>();
  Box("Zone", {7, 1, 0}, {7, 2, 1}, kWall)->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Box("Prop", {7, 1, 0}, {7, 2, 1}, 0);
  NavMeshBuildSettings settings;
  settings.layerMask = LayerMask::GetMask("Ground", "Wall");
  ASSERT_TRUE(NavMesh::Build(settings));
  std::vector<Vector3> corners;
  ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, -5}, {-5, 0, 5}, corners));
  EXPECT_NEAR(corners.back().z, 5.0f, 0.01f);
}

TEST_F(NavRoomFixture, PathsGoRoundTheWall) {
  ASSERT_TRUE(NavMesh::Build());
  std::vector<Vector3> corners;
  ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, -5}, {-5, 0, 5}, corners));
  ASSERT_GE(corners.size(), 3u);
  EXPECT_NEAR(corners.front().x, -5.0f, 0.01f);
  EXPECT_NEAR(corners.back().z, 5.0f, 0.01f);
  float length = 0.0f;
  for (size_t i = 1; i < corners.size(); ++i) {
    length += Vector3::Distance(corners[i - 1], corners[i]);
    // No leg crosses the wall's line west of its end.
    const Vector3 &a = corners[i - 1], &b = corners[i];
    if ((a.z < 0.0f) != (b.z < 0.0f)) {
      const float t = a.z / (a.z - b.z);
      EXPECT_GT(a.x + (b.x - a.x) * t, 4.0f);
    }
  }
  EXPECT_GT(length, 2.0f * 10.2f);  // twice the way from (-5, -5) to the wall's end
}

TEST_F(NavRoomFixture, AgentReachesADestinationBehindTheWallAlongTheMesh) {
  ASSERT_TRUE(NavMesh::Build());
  Ref<NavMeshAgent> agent = Agent({-5, 0, -5});
  agent->stoppingDistance = 1.0f;
  ASSERT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->SetDestination({-5, 0, 5}));
  EXPECT_GT(Vector3::Distance(agent->steeringTarget(), Vector3(-5, 0, -5)), 5.0f);
  EXPECT_GT(agent->steeringTarget().x, 3.5f);  // the first corner is the wall's end
  float maxSpeed = 0.0f;
  for (int i = 0; i < 500; ++i) {
    Step();
    const Vector3 p = agent->transform().position();
    ASSERT_FALSE(InInnerWall(p)) << "frame " << i << " at " << p.x << ", " << p.z;
    maxSpeed = std::max(maxSpeed, agent->velocity().magnitude());
  }
  const float left = Vector3::Distance(agent->transform().position(), Vector3(-5, 0, 5));
  EXPECT_LE(left, 1.05f);
  EXPECT_GE(left, 0.8f);  // it stopped at the stopping distance, not on the point
  EXPECT_LE(maxSpeed, 5.0f + 1e-3f);
  EXPECT_GT(maxSpeed, 4.9f);
  EXPECT_NEAR(agent->velocity().magnitude(), 0.0f, 1e-3f);
  EXPECT_EQ(agent->nextPosition(), agent->transform().position());
}

TEST_F(NavRoomFixture, AgentAcceleratesAndTurnsAtItsRates) {
  ASSERT_TRUE(NavMesh::Build());
  Ref<NavMeshAgent> agent = Agent({8, 0, -8}, 5.0f, 10.0f);
  agent->angularSpeed = 90.0f;
  agent->transform().SetRotation(Quaternion::identity());  // facing +z
  ASSERT_TRUE(agent->SetDestination({-8, 0, -8}));          // due -x
  Step(5);                                                  // 0.1 s
  EXPECT_NEAR(agent->velocity().magnitude(), 1.0f, 0.02f);
  EXPECT_NEAR(Vector3::Angle(agent->transform().forward(), Vector3::forward()), 9.0f, 0.5f);
  Step(50);  // 1 s more: full speed, and facing where it goes
  EXPECT_NEAR(agent->velocity().magnitude(), 5.0f, 0.02f);
  EXPECT_NEAR(Vector3::Angle(agent->transform().forward(), Vector3::left()), 0.0f, 0.5f);
}

TEST_F(NavRoomFixture, AnObjectMovedByOthersIsFollowedAlongTheSurface) {
  ASSERT_TRUE(NavMesh::Build());
  Ref<NavMeshAgent> agent = Agent({-5, 0, -5});
  Step();
  agent->transform().SetPosition({-5, 0, -3});  // moved, say, by the character it steers
  Step();
  EXPECT_NEAR(agent->nextPosition().z, -3.0f, 0.01f);
  agent->transform().SetPosition({-5, 0, 5});  // through the wall: the agent stops at it
  Step();
  EXPECT_LT(agent->nextPosition().z, -0.5f);
  EXPECT_GT(Vector3::Distance(agent->nextPosition(), Vector3(-5, 0, 5)), 1.0f);
  Step(5);
  EXPECT_EQ(agent->transform().position(), Vector3(-5, 0, 5)) << "left where it was put";
  EXPECT_TRUE(agent->Warp(agent->transform().position()));
  EXPECT_NEAR(agent->nextPosition().z, 5.0f, 0.01f);
}

TEST_F(NavRoomFixture, ReEnablingWarpsToTheObjectWithoutAPath) {
  ASSERT_TRUE(NavMesh::Build());
  Ref<NavMeshAgent> agent = Agent({-5, 0, -5});
  ASSERT_TRUE(agent->SetDestination({8, 0, -8}));
  Step(3);
  agent->SetEnabled(false);
  agent->transform().SetPosition({-5, 0, 5});
  agent->SetEnabled(true);
  EXPECT_FALSE(agent->hasPath());
  // On the mesh, whose height is within a voxel of the floor.
  EXPECT_NEAR(Vector3::Distance(agent->nextPosition(), Vector3(-5, 0, 5)), 0.0f, 0.15f);
  Step(10);
  EXPECT_NEAR(Vector3::Distance(agent->transform().position(), Vector3(-5, 0, 5)), 0.0f, 0.15f);
  ASSERT_TRUE(agent->SetDestination({-8, 0, 8}));
  EXPECT_NEAR(agent->remainingDistance(), Vector3::Distance({-5, 0, 5}, {-8, 0, 8}), 0.05f);
}

TEST_F(NavRoomFixture, ASurfaceBuildsWhenItsSceneLoadsAndDropsTheMeshWithIt) {
  SceneManager::AddToBuild("Scenes/Room.scene", [](Scene) {
    Ref<GameObject> floor = GameObject::Create("RoomFloor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
    GameObject::Create("Navigation")->AddComponent<NavMeshSurface>();
  });
  SceneManager::LoadScene("Room");
  EXPECT_FALSE(NavMesh::HasMesh());
  Step();
  ASSERT_TRUE(NavMesh::HasMesh());
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f, NavMesh::AllAreas));
  Destroy(FindObjectOfType<NavMeshSurface>()->gameObject());
  Step();
  EXPECT_FALSE(NavMesh::HasMesh());
}

}  // namespace
}  // namespace engine
