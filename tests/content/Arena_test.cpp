/*
 * Runs a built arena level through simulated time and checks its geometry, navigation mesh,
 * character template and movement rules. The later tests spawn characters, feed input through
 * their input controllers, advance the clock with Seconds and read back state index, motor
 * velocity and position. The match hub decides whether a character may move: it is parked before
 * the round and after it ends, and obeys input while the round runs. Order matters in the long
 * movement test, because each phase starts from the position, held input and dash cooldown left by
 * the one before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/ordering/BehaviourExecutionManager.h"
#include "app/settings/GameSharedSettings.h"
#include "app/settings/PlayerSharedSettings.h"
#include "combat/camera/CameraControllerBase.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerInputController.h"
#include "combat/player/PlayerStatesFactory.h"
#include "content/arena/ArenaScene.h"
#include "content/characters/CharacterTemplates.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/input/PlayerInput.h"
#include "engine/motor/KinematicCharacterMotor.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "tests/content/ArenaMatchFixture.h"

namespace engine {

// GoogleTest finds this printer by argument-dependent lookup, so it must stay in the namespace of
// Vector3. Without it a failed comparison would not show readable coordinates.
inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

}  // namespace engine

namespace content_test {
namespace {

using engine::Vector3;

class ArenaTest : public ArenaMatchFixture {
 protected:
  // The indices as these tests see them: 0 parked outside the round, 1 idle, 2 walking, 3 dashing.
  // Reordering the states changes the numbers expected below.
  static int StateIndex(const engine::Ref<PlayerController>& p) { return p->States().GetCurrentStateIndex(); }
  static Vector3 Velocity(const engine::Ref<PlayerController>& p) { return p->Motor->Velocity(); }
  static Vector3 Position(const engine::Ref<PlayerController>& p) { return p->transform().position(); }
};

TEST_F(ArenaTest, TheArenaHasItsFloorWallsSpawnsCameraAndHub) {
  EXPECT_EQ(content::arena::SpawnPoints(1).size(), 2u);
  EXPECT_EQ(content::arena::SpawnPoints(2).size(), 2u);
  // A team number without spawn points yields an empty list rather than a failure.
  EXPECT_TRUE(content::arena::SpawnPoints(3).empty());
  EXPECT_EQ(MatchManager::Instance(), hub);
  EXPECT_TRUE(engine::FindObjectOfType<CameraControllerBase>());
  // Standing on the floor, a wall ahead on each side.
  const int wall = engine::LayerMask::GetMask("Wall");
  const int ground = engine::LayerMask::GetMask("Ground");
  // The ray starts one unit up and is two long, so it still finds a floor lying up to one unit
  // below y = 0.
  EXPECT_TRUE(engine::Physics::Raycast(Vector3(0, 1, 0), Vector3::down(), 2.0f, ground));
  for (const Vector3& direction : {Vector3::forward(), Vector3::back(), Vector3::left(), Vector3::right()}) {
    // From the centre, a ray of half the arena's size must already meet a wall, since the outer
    // walls' inner faces lie one wall thickness inside that distance.
    EXPECT_TRUE(engine::Physics::Raycast(Vector3(0, 1, 0), direction, content::arena::kHalfSize, wall));
  }
}

TEST_F(ArenaTest, APointBehindTheInnerWallIsReachedAlongTheMesh) {
  Seconds(kStep);  // the navigation mesh is built before the level's first frame
  ASSERT_TRUE(engine::NavMesh::HasMesh());
  const float wallX = content::arena::kInnerWallX;
  // Start and goal share z = 0 on opposite sides of the inner wall, 4 units before its centre and
  // 1.75 past it, so the straight line between them is blocked.
  const Vector3 from(wallX - 4.0f, 0.0f, 0.0f);
  const Vector3 behind(wallX + 1.75f, 0.0f, 0.0f);
  std::vector<Vector3> corners;
  ASSERT_TRUE(engine::NavMesh::CalculatePath(from, behind, corners));
  // A direct path has two corners, its start and its end; a third proves that it turns at least
  // once.
  EXPECT_GE(corners.size(), 3u);  // round one of the wall's ends

  engine::Ref<engine::GameObject> steering = engine::GameObject::Create("Steering");
  steering->transform().SetPosition(from);
  engine::Ref<engine::NavMeshAgent> agent = steering->AddComponent<engine::NavMeshAgent>();
  agent->speed = 6.0f;
  agent->acceleration = 40.0f;
  agent->angularSpeed = 720.0f;
  ASSERT_TRUE(agent->SetDestination(behind));
  for (int frame = 0; frame < 200; ++frame) {
    Seconds(kStep);
    const Vector3 p = steering->transform().position();
    // The wall's rectangle seen from above, grown by 0.4 on each side, so the agent must keep
    // clear of the wall and not merely stay out of it. Height is ignored.
    const bool inWall = std::abs(p.x - wallX) < content::arena::kWallThickness * 0.5f + 0.4f &&
                        std::abs(p.z) < content::arena::kInnerWallLength * 0.5f + 0.4f;
    // The assertion ends the test at the first bad frame, so the message gives the place where the
    // agent entered the forbidden area.
    ASSERT_FALSE(inWall) << "frame " << frame << " at (" << p.x << ", " << p.z << ")";
  }
  const Vector3 end = steering->transform().position();
  // The height is flattened before measuring, because the goal was given at y = 0 and the agent
  // may rest slightly off it.
  EXPECT_LT(Vector3::Distance(Vector3(end.x, 0.0f, end.z), behind), 0.1f);
}

TEST_F(ArenaTest, TheCharacterTemplateCarriesItsOrderedComponentsMotorAndChildren) {
  engine::Ref<PlayerController> player = SpawnArenaCharacterAt(1, 0, true);
  engine::GameObject& go = player->gameObject();
  engine::Ref<BehaviourExecutionManager> order = go.GetComponent<BehaviourExecutionManager>();
  ASSERT_TRUE(order);
  std::vector<std::string> names;
  for (const engine::Ref<OrderableBehaviour>& b : order->Behaviours()) names.emplace_back(b->TypeName());
  // Comparing whole vectors checks both which behaviours are present and their execution order;
  // adding or moving one in the template means updating this list.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "PlayerTeamController", "PlayerController", "PlayerInputController",
                       "PlayerWeaponEventsWrapper", "PlayerInventoryItemSpawner", "PlayerDeathHandler",
                       "PlayerAnimatorController", "PlayerAnimatorEventsController",
                       "PlayerWeaponSwitchAnimationHandler", "AimingConeController", "PlayerSkinController"}));

  engine::Ref<engine::KinematicCharacterMotor> motor = go.GetComponent<engine::KinematicCharacterMotor>();
  // The links must run both ways: the player holds the motor it drives, and the motor holds the
  // player as its controller.
  EXPECT_EQ(player->Motor, engine::Ref<engine::ICharacterMotor>(motor));
  EXPECT_EQ(motor->CharacterController(), engine::Ref<engine::ICharacterController>(player.TryGet()));
  // Starting from the capsule's own object must lead to the character's health component, so code
  // that has only the collider can reach it.
  EXPECT_EQ(motor->Capsule()->gameObject().GetComponent<HealthControllerFramework>(),
            go.GetComponent<HealthControllerFramework>());
  EXPECT_EQ(go.GetComponent<PlayerTeamController>()->Player, player);
  EXPECT_EQ(player->SharedSettings, PlayerSharedSettings::Instance());
  EXPECT_EQ(player->MeshRoot->name(), "MeshRoot");
  EXPECT_EQ(player->CameraFollowPoint->name(), "CameraFollowPoint");
  EXPECT_TRUE(player->MeshRoot->IsChildOf(go.transform()));
  EXPECT_EQ(go.layer(), engine::LayerMask::NameToLayer("Player"));
  EXPECT_EQ(go.GetComponent<PlayerInputController>()->Player, player);
}

TEST_F(ArenaTest, AFedCharacterWalksSlidesAlongAWallDashesAndIsParkedOutsideTheRound) {
  // Capture starts before the characters spawn, so the error count at the end covers their setup
  // as well.
  engine::testing::LogCapture logs;
  engine::Ref<PlayerController> player = SpawnArenaCharacterAt(1, 0, true);
  engine::Ref<PlayerController> remote = SpawnArenaCharacterAt(2, 0, false);
  engine::Ref<InputControllerBase> feeder = player->GetComponent<InputControllerBase>();
  engine::Ref<InputControllerBase> remoteFeeder = remote->GetComponent<InputControllerBase>();
  const Vector3 spawn = Position(player);

  // Pre-round: parked on the spawn pose, standing on the floor, even when pushed.
  feeder->FEED_MoveVector(Vector3::forward());
  Seconds(1.0f);
  // The input fed above must have no effect yet: the state stays 0 and the velocity zero for a
  // whole second.
  EXPECT_EQ(StateIndex(player), 0);
  EXPECT_EQ(Velocity(player), Vector3::zero());
  // The motor keeps its collision offset above the floor.
  EXPECT_EQ(Position(player) - spawn, Vector3(0.0f, engine::KinematicCharacterMotor::CollisionOffset, 0.0f));
  EXPECT_TRUE(player->Motor->GroundingStatus().IsStableOnGround);
  EXPECT_FALSE(remote->GetComponent<engine::PlayerInput>()->enabled());

  hub->SetState(MatchState::RoundStarted);
  hub->SetState(MatchState::RoundRunning);
  // Read with no frame in between, so the change of match state must reach the character at once.
  EXPECT_EQ(StateIndex(player), 1);

  // Walk north: the round start cleared the movement input, so it is given again.
  feeder->FEED_MoveVector(Vector3::forward());
  Seconds(1.0f);
  EXPECT_EQ(StateIndex(player), 2);
  const Vector3 walked = Position(player) - spawn;
  EXPECT_GT(walked.z, 3.0f);
  EXPECT_NEAR(walked.x, 0.0f, 1e-3f);
  EXPECT_NEAR(walked.y, 0.0f, 0.02f);
  EXPECT_NEAR(Velocity(player).z, player->GetSpeed(), 0.5f);

  // Push mostly into the west wall: the character slides north along it at the full speed, without touching it.
  feeder->FEED_MoveVector(Vector3(-0.866f, 0.0f, 0.5f));
  Seconds(1.0f);
  const float slideX = Position(player).x;
  const float slideZ = Position(player).z;
  // The wall's inner face is at -kHalfSize + kWallThickness; the character's centre stops about
  // 0.6 short of it.
  EXPECT_NEAR(slideX, -content::arena::kHalfSize + content::arena::kWallThickness + 0.6f, 0.1f);
  Seconds(0.5f);
  EXPECT_NEAR(Position(player).x, slideX, 1e-3f);
  // More than 3 units in half a second means over 6 units per second along the wall, while x must
  // hold still.
  EXPECT_GT(Position(player).z, slideZ + 3.0f);
  const Vector3 sliding = Velocity(player);
  EXPECT_NEAR(sliding.x, 0.0f, 1e-4f);
  EXPECT_NEAR(sliding.y, 0.0f, 1e-4f);
  EXPECT_NEAR(sliding.z, player->GetSpeed(), 0.05f);

  // Let go: the motor leaves no velocity behind, so the character comes to rest and idles.
  feeder->FEED_MoveVector(Vector3::zero());
  Seconds(4.0f);
  EXPECT_EQ(StateIndex(player), 1);
  EXPECT_EQ(Velocity(player).sqrMagnitude(), 0.0f);

  // Dash east; a second dash inside the cooldown is dropped.
  feeder->FEED_MoveVector(Vector3::right());
  feeder->FEED_Dash();
  Seconds(kStep);
  EXPECT_EQ(StateIndex(player), 3);
  const float dashX = Position(player).x;
  Seconds(1.0f);
  // East is still held when the dash ends, so the character returns to walking and not to idle.
  EXPECT_EQ(StateIndex(player), 2);
  EXPECT_GT(Position(player).x, dashX);
  feeder->FEED_Dash();
  Seconds(kStep);
  EXPECT_EQ(StateIndex(player), 2);
  // The refused dash must not stay pending, or it would fire by itself once the cooldown ran out.
  EXPECT_FALSE(player->DashDown());
  // About four seconds have now passed since the first dash, enough for the next one to be
  // accepted.
  Seconds(3.0f);
  feeder->FEED_Dash();
  Seconds(kStep);
  EXPECT_EQ(StateIndex(player), 3);

  // The copy of another device's character hears no input.
  remoteFeeder->FEED_MoveVector(Vector3::forward());
  Seconds(0.5f);
  EXPECT_EQ(remote->MoveInputVector(), Vector3::zero());
  EXPECT_EQ(StateIndex(remote), 1);

  // Round over: parked where it stands.
  hub->SetState(MatchState::RoundEnded);
  EXPECT_EQ(StateIndex(player), 0);
  // One step runs before the position is recorded, so the comparison starts from the settled
  // parking place.
  Seconds(kStep);
  const Vector3 parked = Position(player);
  Seconds(1.0f);
  EXPECT_EQ(Position(player), parked);
  EXPECT_EQ(Velocity(player), Vector3::zero());
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace content_test
