// The arena as the online map: its eight spawn poses and bot strategy, the network character templates, and a bot
// that walks off under its own brain.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerInputController.h"
#include "content/characters/CharacterTemplates.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Templates.h"
#include "engine/core/testing/LogCapture.h"
#include "modes/HandleWeaponNetwrking.h"
#include "modes/NetworkDeathHandlerFramwork.h"
#include "modes/NetworkHealthHandlerFramwork.h"
#include "modes/PlayerPhotonNetworkController.h"
#include "modes/bots/AIBotsPhotonViewManager.h"
#include "modes/bots/AIInputController.h"
#include "modes/bots/AIProfile.h"
#include "modes/online/InstantiationHandlers.h"
#include "modes/online/PhotonInstantiateManager.h"
#include "services/realtime/NetworkView.h"
#include "tests/content/ArenaMatchFixture.h"
#include "toolkit/debug/DebugManager.h"

namespace content_test {
namespace {

using engine::Vector3;
using services::realtime::NetworkView;
using services::realtime::OwnershipOption;

class OnlineArena : public ArenaMatchFixture {
 protected:
  // The lookup runs as a member initialiser, after the base fixture's constructor and before the
  // test body, so the arena's objects must already exist by the time that constructor returns.
  engine::Ref<PhotonInstantiateManager> manager = engine::FindObjectOfType<PhotonInstantiateManager>();
};

// Checks the scene's spawn manager first, then the spawn poses it holds, then the two character
// templates it names. The ASSERT lines guard what later lines dereference or index, while the
// EXPECT lines let the test go on and report more than one mismatch.
TEST_F(OnlineArena, EightPointsFourPerSideWithTheBotStrategyAndTheNetworkTemplates) {
  ASSERT_TRUE(static_cast<bool>(manager));
  ASSERT_TRUE(static_cast<bool>(manager->CurrentInstantiationHandler));
  EXPECT_TRUE(manager->CurrentInstantiationHandler->IsA("TeamRoomWithAIInstantiationHandler"));
  EXPECT_TRUE(static_cast<bool>(engine::FindObjectOfType<AIBotsPhotonViewManager>()));
  EXPECT_EQ(PhotonInstantiateManager::PathOf(manager->OriginalCharacter),
            std::string(CharacterTemplates::NetworkPlayer));
  EXPECT_EQ(PhotonInstantiateManager::PathOf(manager->AICharacter), std::string(CharacterTemplates::NetworkBot));

  engine::Ref<PhotonInstantiatePoints> points = manager->GetComponentInChildren<PhotonInstantiatePoints>();
  ASSERT_TRUE(static_cast<bool>(points));
  // The count is asserted because the loops below use 0 to 7 as indices. GetPosition wraps its
  // index, so a shorter list would hand out the same point twice instead of failing on the index.
  ASSERT_EQ(points->InstantiatePoints.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const Vector3 at = points->GetPosition(i);
    // Turning the forward vector by the point's rotation gives the direction a character spawned
    // there looks in. A z part above 0.99 allows about 8 degrees of deviation from straight ahead.
    const Vector3 facing = points->GetRotation(i) * Vector3::forward();
    // Points stay more than one unit inside the side borders. The z part is checked by sign alone,
    // since the side of the arena is what matters there.
    EXPECT_LT(std::abs(at.x), content::arena::kHalfSize - 1.0f);
    // Points 0 to 3 lie at negative z and look towards positive z; points 4 to 7 are the reverse,
    // so the two sides face each other.
    if (i < 4) {
      EXPECT_LT(at.z, 0.0f);
      EXPECT_GT(facing.z, 0.99f);
    } else {
      EXPECT_GT(at.z, 0.0f);
      EXPECT_LT(facing.z, -0.99f);
    }
    // Starting at i + 1 compares each pair once, 28 pairs for eight points. More than two units
    // apart keeps characters that spawn together from starting inside one another.
    for (int j = i + 1; j < 8; ++j) EXPECT_GT(Vector3::Distance(at, points->GetPosition(j)), 2.0f) << j;
  }

  // Both characters keep their copies in step: the character stream observed, networked health, death and shots.
  for (std::string_view name : {CharacterTemplates::NetworkBot, CharacterTemplates::NetworkPlayer}) {
    SCOPED_TRACE(name);
    engine::Ref<engine::GameObject> character = engine::Templates::Get(name);
    ASSERT_TRUE(static_cast<bool>(character));
    engine::Ref<NetworkView> view = character->GetComponent<NetworkView>();
    // With exactly one entry, the comparison of element 0 below settles the whole observed list.
    ASSERT_EQ(view->ObservedComponents.size(), 1u);
    EXPECT_TRUE(view->ObservedComponents[0] ==
                engine::Ref<engine::Component>(character->GetComponent<PlayerPhotonNetworkController>()));
    EXPECT_TRUE(static_cast<bool>(character->GetComponent<NetworkHealthHandlerFramwork>()));
    EXPECT_TRUE(static_cast<bool>(character->GetComponent<NetworkDeathHandlerFramwork>()));
    EXPECT_TRUE(static_cast<bool>(character->GetComponent<HandleWeaponNetwrking>()));
  }
  engine::Ref<engine::GameObject> bot = engine::Templates::Get(CharacterTemplates::NetworkBot);
  // The bot and the human template differ in two ways that belong together: the ownership option
  // of their view and the component that feeds them input.
  EXPECT_EQ(bot->GetComponent<NetworkView>()->OwnershipTransfer, OwnershipOption::Takeover);
  EXPECT_TRUE(static_cast<bool>(bot->GetComponent<AIInputController>()->Player));
  EXPECT_FALSE(static_cast<bool>(bot->GetComponent<PlayerInputController>()));
  engine::Ref<engine::GameObject> human = engine::Templates::Get(CharacterTemplates::NetworkPlayer);
  EXPECT_EQ(human->GetComponent<NetworkView>()->OwnershipTransfer, OwnershipOption::Fixed);
  EXPECT_TRUE(static_cast<bool>(human->GetComponent<PlayerInputController>()));
}

// Uses a points component of its own instead of the arena's, so that it can start with an empty
// list and then hold a number of points that is easy to wrap by hand.
TEST_F(OnlineArena, PointsWrapAroundAndNoPointOrNoTeamSpawnsNothingWithoutFailing) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Points");
  engine::Ref<PhotonInstantiatePoints> points = go->AddComponent<PhotonInstantiatePoints>();
  // An empty list has no length to wrap over, so any index must take a separate path: the answer
  // is the zero vector and an error in the log.
  EXPECT_EQ(points->GetPosition(3), Vector3::zero());
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "no spawn points"));
  for (int i = 0; i < 3; ++i) {
    engine::Ref<engine::GameObject> p = engine::GameObject::Create("P" + std::to_string(i));
    // Each point's x equals its index, so the returned position tells which point was chosen.
    p->transform().SetPosition({static_cast<float>(i), 0.0f, 0.0f});
    points->InstantiatePoints.push_back(engine::Ref<engine::Transform>(p->transform()));
  }
  // With three points, index 4 wraps to 4 - 3 = 1.
  EXPECT_EQ(points->GetPosition(4), Vector3(1.0f, 0.0f, 0.0f));
  // Index -1 counts back from the end to 2. A plain remainder would not do, since -1 % 3 is -1 in
  // C++.
  EXPECT_EQ(points->GetPosition(-1), Vector3(2.0f, 0.0f, 0.0f));

  // Outside a room the local player has no team: it is told, and nothing is made.
  manager->Initialize();
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "the local player is in no team"));
  // No character was made in this test before, so one network view in the scene would already mean
  // that the failed initialisation had spawned something.
  EXPECT_TRUE(engine::FindObjectsOfType<NetworkView>().empty());
}

TEST_F(OnlineArena, ABotWalksOffAndItsProcessorsStopAndStartAnew) {
  // The bot is placed by hand at a known position, without the manager, so the distance it walks
  // can be measured from there.
  engine::Ref<engine::GameObject> character = engine::Instantiate(
      engine::Templates::Get(CharacterTemplates::NetworkBot), Vector3(0.0f, 0.0f, -10.0f),
      engine::Quaternion::identity());
  engine::Ref<AIInputController> bot = character->GetComponent<AIInputController>();
  // Its weapons come from its profile, as the online controller hands it one; an unarmed character does not walk.
  if (engine::Ref<AIProfileDefaultScriptable> profiles = AIProfileDefaultScriptable::Instance()) {
    // The profile is handed over before the round starts, so the bot is armed for the whole second
    // that is measured.
    bot->SetAIProfile(profiles->GetProfile(0));
  }
  StartRound();
  Seconds(1.0f);
  EXPECT_GT(Vector3::Distance(character->transform().position(), Vector3(0.0f, 0.0f, -10.0f)), 1.0f)
      << "on its way to an area of the arena";
  ASSERT_EQ(bot->Processors().size(), 2u);
  for (const auto& p : bot->Processors()) EXPECT_TRUE(p->IsActive());
  EXPECT_TRUE(bot->Player->PlayerSharedData()->IsControllable());
  EXPECT_FALSE(io::Quorbit::DebugManager::DebugManager::GetDebug<bool>(AIInputController::kFreezeMovement));

  // Holding the shared pointer keeps the stopped processor readable. It also keeps its address in
  // use, so the inequality after the restart cannot fail through a new object landing in the same
  // place.
  const std::shared_ptr<AIMovementProcessorBase> oldMovement = bot->Movement();
  // Stopping empties the processor list, deactivates the movement processor and takes control from
  // the character, yet Movement() goes on returning the old object.
  bot->Uninitialize();
  EXPECT_TRUE(bot->Processors().empty());
  EXPECT_FALSE(oldMovement->IsActive());
  EXPECT_EQ(bot->Movement(), oldMovement) << "the stopped processor stays until the next initialisation";
  EXPECT_FALSE(bot->Player->PlayerSharedData()->IsControllable());
  Seconds(0.2f);
  EXPECT_EQ(bot->Movement(), oldMovement) << "a frame does not start a bot that has processors";

  // Half a unit on x serves as a marker: it is written to the stopped processor, so finding it in
  // the new one shows that the value was carried over by Initialize.
  oldMovement->MoveInput = Vector3(0.5f, 0.0f, 0.0f);
  bot->Initialize();
  ASSERT_NE(bot->Movement(), oldMovement);
  EXPECT_TRUE(bot->Movement()->IsActive());
  EXPECT_EQ(bot->Movement()->MoveInput, Vector3(0.5f, 0.0f, 0.0f)) << "a new processor starts from the old output";
  EXPECT_TRUE(bot->Player->PlayerSharedData()->IsControllable());
}

}  // namespace
}  // namespace content_test
