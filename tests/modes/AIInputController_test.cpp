/*
 * Checks the bot's input feeder on its own, without a match. A recording subclass replaces the
 * feed calls and writes down their order, so one update can be compared with a list of words under
 * each setting of the debug toggles. The last test covers the profile event, which hands its
 * latest value to a listener that subscribes late.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "modes/bots/AIInputController.h"
#include "tests/support/ContextFixture.h"
#include "toolkit/debug/DebugManager.h"

namespace modes_test {
namespace {

using io::Quorbit::DebugManager::DebugManager;

// A bot feeder that writes down what it would feed the character.
class RecordingAIInput : public AIInputController {
  ENGINE_TYPE(RecordingAIInput, "Tests.RecordingAIInput", AIInputController)

 public:
  // Filled in call order, so the comparison checks the order of the feeds as well as their
  // presence.
  engine::NonSerialized<std::vector<std::string>> fed;

  void FEED_MoveVector(const engine::Vector3& v) override {
    // A zero vector gets its own word, because a bot that stands still is still fed a move on each
    // update.
    fed->push_back(v == engine::Vector3::zero() ? "move 0" : "move");
  }
  void FEED_LookVector(const engine::Vector3&) override { fed->push_back("look"); }
  void FEED_Aim() override { fed->push_back("aim"); }
  void FEED_Fire() override { fed->push_back("fire"); }
  void FEED_Dash() override { fed->push_back("dash"); }
};

using AIInputControllerTest = test_support::GameContentFixture;

TEST_F(AIInputControllerTest, TheFreezeTogglesStopMovingOrShootingButNotTheOther) {
  engine::Ref<RecordingAIInput> bot = engine::GameObject::Create("Bot")->AddComponent<RecordingAIInput>();
  bot->OrderedStart();
  // The two processors steer movement and aiming; without them the update would have nothing to
  // feed.
  ASSERT_EQ(bot->Processors().size(), 2u) << "offline the bot is this client's";

  struct Case {
    bool freezeMovement;
    bool freezeShooting;
    std::vector<std::string> fed;
  };
  // With no one in sight the bot glances about: it never aims, fires or dashes.
  for (const Case& c : {Case{false, false, {"move 0", "look"}}, Case{true, false, {"move 0", "look"}},
                        Case{false, true, {"move 0"}}, Case{true, true, {"move 0"}}}) {
    SCOPED_TRACE(std::to_string(c.freezeMovement) + std::to_string(c.freezeShooting));
    DebugManager::SetDebug(AIInputController::kFreezeMovement, c.freezeMovement);
    DebugManager::SetDebug(AIInputController::kFreezeShooting, c.freezeShooting);
    // Cleared after the toggles are set, so the list holds the feeds of exactly one update.
    bot->fed->clear();
    bot->OrderedUpdate();
    EXPECT_EQ(*bot->fed, c.fed);
  }
}

TEST_F(AIInputControllerTest, ANewProfileIsAnnouncedAndALateListenerHearsTheLastOne) {
  engine::Ref<AIInputController> bot = engine::GameObject::Create("Bot")->AddComponent<AIInputController>();
  AIProfile tuned;
  tuned.aim_accuracy = 80.0f;
  bot->SetAIProfile(tuned);
  float heard = 0.0f;
  // The profile was set before this subscription, so 80 can only arrive if the event replays its
  // last value on subscribing.
  bot->OnProfileChanged->Subscribe([&heard](AIProfile p) { heard = p.aim_accuracy; });
  EXPECT_FLOAT_EQ(heard, 80.0f);
  EXPECT_EQ(bot->Profile, tuned);
}

}  // namespace
}  // namespace modes_test
