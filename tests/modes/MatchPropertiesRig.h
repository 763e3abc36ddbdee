/*
 * Brings up game clients for tests of room and player properties and records what each one hears.
 * Joining adds a client, registers its templates, hooks its log to the channel's events, connects
 * it and takes it into the room; the test then adds the channel and the characters itself. Logs
 * and rounds sit in vectors indexed by client id, so they must grow in step with the clients. Code
 * that touches engine or network statics runs through In, which selects the client it acts for.
 */
#pragma once

// Game clients in one room on the lockstep network (with the game's templates and settings), each with the
// match-state channel in its scene, and a networked character template that carries the per-player match
// properties over the online character components.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/player/PlayerInputController.h"
#include "combat/player/PlayerStatesFactory.h"
#include "combat/weapons/PlayerInventoryItemSpawner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "modes/PlayerPropController.h"
#include "modes/bots/AIInputController.h"
#include "modes/RoomsPropsManager.h"
#include "services/realtime/NetworkView.h"
#include "services/realtime/RealtimeClient.h"
#include "tests/modes/NetworkedCharacterRig.h"
#include "tests/support/RealtimeLockstep.h"
#include "tests/support/TestMatchController.h"

namespace modes_test {

using services::realtime::RealtimeClient;

// These names serve both for registering and for Instantiate. Each client registers all three, so
// a character made on one can be built on the others.
inline const char* const kPropHuman = "Tests/PropHuman";
inline const char* const kPropRemote = "Tests/PropCharacter";
inline const char* const kPropBot = "Tests/PropBot";

// The networked character with its item spawner and match properties; a human carries the touch feeder.
enum class Feeder { Human, None, Bot };
inline void BuildPropCharacter(engine::GameObject& root, Feeder feeder) {
  // Comes first, because the lines below look up the skin controller, the inventory and the
  // execution list that it adds.
  net_character_test::BuildCharacter(root);
  engine::Ref<PlayerInventoryItemSpawner> spawner = root.AddComponent<PlayerInventoryItemSpawner>();
  spawner->skinController = engine::Ref<ISkinSource>(root.GetComponent<PlayerSkinController>());
  spawner->inventoryController = root.GetComponent<PlayerInventoryController>();
  spawner->UseExternalItemFetching = true;
  // Appended behind the team, player, event relay, death and skin entries that BuildCharacter put
  // in the list.
  root.GetComponent<BehaviourExecutionManager>()->MutableBehaviours().push_back(
      engine::Ref<OrderableBehaviour>(spawner));
  if (feeder == Feeder::Human) root.AddComponent<PlayerInputController>();
  if (feeder == Feeder::Bot) root.AddComponent<AIInputController>();
  root.AddComponent<PlayerPropController>();
}

// What one client's match-state channel raised, one line each: "start 1.5", "score 1 0 1 3 4".
struct StepLog {
  std::vector<std::string> lines;
  void Add(const char* name, float time) {
    // Uses Value's own formatting so that a test can build its expected text the same way: a timer
    // of 123 reads "timer 123".
    lines.push_back(std::string(name) + " " + services::realtime::Value(time).ToString());
  }
};

class MatchPropertiesRig : public ::testing::Test {
 protected:
  test_support::RealtimeLockstep rig;
  std::vector<std::unique_ptr<StepLog>> steps;
  std::vector<std::unique_ptr<test_support::RunningRound>> rounds;
  // Each client runs a round under the test controller; off for a test that brings its own mode.
  bool runningRounds = true;

  ~MatchPropertiesRig() override {
    // Each round ends in the Context it was created in, newest first. The index doubles as the
    // client id, which holds as long as runningRounds keeps one value for all joins.
    for (std::size_t i = rounds.size(); i-- > 0;) rig.In(static_cast<int>(i), [&] { rounds[i].reset(); });
  }

  template<class F>
  decltype(auto) In(int id, F&& f) {
    return rig.In(id, std::forward<F>(f));
  }

  // `count` clients in one room, client 0 its creator and master.
  void Fill(int count) {
    for (int i = 0; i < count; ++i) Join();
    Settle();
  }

  int Join() {
    // The count is read before the client is added, so latency starts at 20 ms for client 0 and
    // reaches 40 ms for client 2.
    const int id = rig.AddClient({0.02 + 0.01 * rig.ClientCount(), 0, true});
    // Pushed before the handlers are hooked up, since they keep its raw pointer. The unique_ptr
    // keeps that pointer valid when the vector grows for later clients.
    steps.push_back(std::make_unique<StepLog>());
    In(id, [&] {
      engine::Templates::Register(kPropHuman,
                                  [](engine::GameObject& root) { BuildPropCharacter(root, Feeder::Human); });
      engine::Templates::Register(kPropRemote,
                                  [](engine::GameObject& root) { BuildPropCharacter(root, Feeder::None); });
      engine::Templates::Register(kPropBot, [](engine::GameObject& root) { BuildPropCharacter(root, Feeder::Bot); });
      engine::Templates::Register(net_character_test::kSkin, net_character_test::BuildSkin);
      PlayerSharedSettings::Instance()->Gravity = engine::Vector3::zero();
      services::realtime::AuthenticationValues auth;
      auth.AddAuthParameter("username", "user" + std::to_string(id));
      RealtimeClient::SetAuth(auth);
      RealtimeClient::SetNickName("player" + std::to_string(id));
      StepLog* log = steps.back().get();
      RoomsPropsManager::OnMatchStart->Subscribe([log](float t) { log->Add("start", t); });
      RoomsPropsManager::OnPreRoundStart->Subscribe([log](float t) { log->Add("preround", t); });
      RoomsPropsManager::OnRoundStarted->Subscribe([log](float t) { log->Add("round", t); });
      RoomsPropsManager::OnRoundDraw->Subscribe([log](float t) { log->Add("draw", t); });
      RoomsPropsManager::OnMatchTimerUpdated->Subscribe([log](float t) { log->Add("timer", t); });
      RoomsPropsManager::OnMatchScore->Subscribe([log](std::vector<int> score) {
        std::string line = "score";
        for (int v : score) line += " " + std::to_string(v);
        log->lines.push_back(line);
      });
      services::realtime::RealtimeSettings settings;
      settings.AppVersion = "1.0";
      ASSERT_TRUE(RealtimeClient::Connect(settings));
    });
    // Join returns an id, and gtest's ASSERT macros need a void function, so a timeout here is
    // recorded and the test runs on.
    EXPECT_TRUE(rig.RunUntil([&] { return In(id, [] { return RealtimeClient::IsReady(); }); }));
    In(id, [] { RealtimeClient::JoinOrCreateRoom("arena"); });
    EXPECT_TRUE(rig.RunUntil([&] { return In(id, [] { return RealtimeClient::InRoom(); }); }));
    if (runningRounds) In(id, [&] { rounds.push_back(std::make_unique<test_support::RunningRound>()); });
    return id;
  }

  void Settle() { rig.Run(0.5); }

  // Separate from Join so that a test can bring one client's channel up late, after the match has
  // started.
  engine::Ref<RoomsPropsManager> AddStateChannel(int id) {
    return In(id, [] { return engine::GameObject::Create("RoomsProps")->AddComponent<RoomsPropsManager>(); });
  }

  // A character of client `owner`; its view id once every client has its copy.
  int Spawn(int owner, bool human = true) {
    const int viewId = In(owner, [&] {
      engine::Ref<engine::GameObject> go = RealtimeClient::Instantiate(
          human ? kPropHuman : kPropRemote, engine::Vector3::zero(), engine::Quaternion::identity());
      return go ? go->GetComponent<services::realtime::NetworkView>()->ViewID() : 0;
    });
    EXPECT_NE(viewId, 0);
    // The owner is asked too, and a single missing view keeps the network running for another try.
    EXPECT_TRUE(rig.RunUntil([&] {
      for (int id = 0; id < rig.ClientCount(); ++id) {
        if (!In(id, [&] { return static_cast<bool>(RealtimeClient::GetView(viewId)); })) return false;
      }
      return true;
    }));
    return viewId;
  }

 public:
  // Inside a client's Context.
  static engine::Ref<engine::GameObject> Character(int viewId) {
    // Gives an empty reference while this client has no such view.
    engine::Ref<services::realtime::NetworkView> view = RealtimeClient::GetView(viewId);
    return view ? engine::Ref<engine::GameObject>(&view->gameObject()) : engine::Ref<engine::GameObject>();
  }
  // Reads through the current room, so the client must be in one.
  static services::realtime::Value RoomValue(const std::string& key) {
    return services::realtime::Lookup(RealtimeClient::CurrentRoom()->CustomProperties(), key);
  }
};

}  // namespace modes_test
