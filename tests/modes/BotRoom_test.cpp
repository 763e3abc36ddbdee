// Rooms that fill their empty seats with bots: the roster every client keeps, the characters the arena's online
// spawning makes on every client, and the bots handed to the players with the best ping.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "combat/match/DamageArgs.h"
#include "combat/match/IHealth.h"
#include "engine/core/Log.h"
#include "engine/math/Vector3.h"
#include "modes/NetworkDeathHandlerFramwork.h"
#include "modes/NetworkHealthHandlerFramwork.h"
#include "modes/PlayersPingManager.h"
#include "modes/bots/AIProfile.h"
#include "modes/online/InstantiationHandlers.h"
#include "tests/modes/BotRoomRig.h"

namespace modes_test {
namespace {

using BotRoom = BotRoomRig;
using engine::LogLevel;

// The human counts toward team 1, so the order of creation 1, 2, 1, 2, 1, 2, 1 would make five
// against three. After the balance the bots stand at 2, 1, 2, 1, 2, 1, 2, and with the human in
// front the room's list reads 1, 2 four times over, four a side.
TEST_F(BotRoom, ALonePlayerGetsSevenBotsAndTheBalancePutsTheHumanFirst) {
  const int a = AddPlayer();
  // The roster as first published, before the balance moves anyone.
  std::vector<int> createdTeams;
  // The subscription has to come before EnterInTurn: a subscriber that came after the first
  // publication could only see teams the balance had already changed.
  In(a, [&] {
    RoomPropertiesBase::Create(AIPlayersDataManager::kBotsKey)
        ->OnRoomPropertiesChange.Subscribe([&createdTeams](const services::realtime::Properties& changed) {
          // An empty createdTeams doubles as the latch. The first publication that holds bots
          // fills it, and later ones, such as the balanced roster, return here.
          if (!createdTeams.empty() || !services::realtime::Has(changed, AIPlayersDataManager::kBotsKey)) return;
          for (const AIPlayerData& bot :
               AIPlayersDataManager::Deserialize(services::realtime::Lookup(changed, AIPlayersDataManager::kBotsKey))) {
            createdTeams.push_back(bot.Team);
          }
        });
  });
  EnterInTurn({a});
  ASSERT_TRUE(rig.RunUntil([&] { return ArenaLoaded(a); }, 20.0)) << "a lone player starts with bots";
  rig.Run(0.5);

  EXPECT_EQ(createdTeams, (std::vector<int>{1, 2, 1, 2, 1, 2, 1})) << "created alternating, the first in team 1";
  EXPECT_EQ(EntryTeams(a), (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2}));
  const std::vector<AIPlayersDataManager::BotPtr> roster = Roster(a);
  ASSERT_EQ(roster.size(), 7u);
  for (std::size_t i = 0; i < roster.size(); ++i) {
    // The roster leaves the human out, so it runs one behind the room's list: roster[0] is the
    // second entry and in team 2, roster[1] the third and in team 1.
    EXPECT_EQ(roster[i]->Team, i % 2 == 0 ? 2 : 1);
    EXPECT_GE(roster[i]->ActorNumber, TeamsRoomWithAIHandler::BotsActorOffset);
    EXPECT_LT(roster[i]->ActorNumber, TeamsRoomWithAIHandler::BotsActorOffset + 10000);
    EXPECT_TRUE(roster[i]->BrainIndex == 0 || roster[i]->BrainIndex == 1) << roster[i]->BrainIndex;
    EXPECT_FALSE(roster[i]->Nickname.empty());
  }
}

TEST_F(BotRoom, WithoutProfilesBotsCarryNoBrainAndGetTheDefaultProfile) {
  const int a = AddPlayer();
  EnterInTurn({a});
  // The profiles must be gone before the bots are added, because the weighted pick of a brain
  // happens while they are made. With nothing to pick from it logs an error and BrainIndex is -1,
  // which GetProfile answers with DefaultProfile.
  In(a, [&] {
    AIProfileDefaultScriptable::Instance()->ProfilesContainer.Profiles.clear();
    Handler(a)->BulkAddAIBots();
  });
  rig.Run(0.5);
  const std::vector<AIPlayersDataManager::BotPtr> roster = Roster(a);
  ASSERT_EQ(roster.size(), 7u);
  for (const auto& bot : roster) EXPECT_EQ(bot->BrainIndex, -1);
  EXPECT_TRUE(rig.Logs(a).Contains(LogLevel::Error, "No element has been chosen in weighted random picking"));
  In(a, [] {
    engine::Ref<AIProfileDefaultScriptable> asset = AIProfileDefaultScriptable::Instance();
    EXPECT_EQ(asset->GetProfile(-1), asset->DefaultProfile);
  });
}

TEST_F(BotRoom, AnArrivalInAFullRoomDropsABotAndEveryClientListsTheSameRoster) {
  const int a = AddPlayer();
  const int b = AddPlayer();
  EnterInTurn({a});
  // One human and seven bots fill the eight seats. When b comes in, one bot has to go, so the
  // roster falls to six while the list stays at eight: two humans and six bots.
  In(a, [&] { Handler(a)->BulkAddAIBots(); });
  rig.Run(0.5);
  ASSERT_EQ(Entries(a).size(), 8u);

  EnterInTurn({b});
  rig.Run(1.5);
  EXPECT_EQ(Roster(a).size(), 6u);
  EXPECT_EQ(Entries(a).size(), 8u);
  // Entries gives actor number, name and team as one string, so this compares the contents and the
  // order of both lists at once.
  EXPECT_EQ(Entries(b), Entries(a)) << "humans first, then the bots in roster order";

  // The lists keep copies: the master's entry changed in place still shows up as a change when the room echoes it,
  // on the master as on everyone else.
  std::vector<int> changesOnA, changesOnB;
  // Listening starts only now, after the arrival has settled, so the counts below hold nothing but
  // the one team switch. The callback keeps its own copy of the pointer, as the loop's variables
  // are gone when it fires.
  for (auto [id, seen] : {std::pair{a, &changesOnA}, std::pair{b, &changesOnB}}) {
    In(id, [seen] {
      AIPlayersDataManager::OnAIPlayerChanged->Subscribe(
          [seen](AIPlayersDataManager::BotPtr bot) { seen->push_back(bot->ActorNumber); });
    });
  }
  int newTeam = 0;
  const int moved = In(a, [&] {
    // The two humans hold entries 0 and 1, so entry 2 is the first bot. Flipping its team, rather
    // than setting a fixed one, makes sure there is a real change to report.
    const auto& entry = TeamsRoomWithAIHandler::Entries->at(2);
    newTeam = entry->Team == 1 ? 2 : 1;
    entry->SwitchTeam(static_cast<std::uint8_t>(newTeam));
    return entry->ActorNumber;
  });
  rig.Run(0.5);
  EXPECT_EQ(changesOnA, (std::vector<int>{moved, moved})) << "its own change, then the room's echo";
  EXPECT_EQ(changesOnB, (std::vector<int>{moved}));
  EXPECT_EQ(Entries(b), Entries(a));
  // Both the room's list and the bot roster are checked, the first on the master and the second on
  // b, because each client keeps the two separately.
  EXPECT_EQ(EntryTeams(a)[2], newTeam);
  EXPECT_EQ(In(b, [&] { return AIPlayersDataManager::GetPlayer(moved)->Team; }), newTeam);

  // Leaving empties this client's rosters and ends its refresh; the other client's stay.
  PressHome(b);
  rig.Run(1.0);
  EXPECT_TRUE(Entries(b).empty());
  EXPECT_TRUE(In(b, [] { return AIPlayersDataManager::CachedPlayers().empty(); }));
  EXPECT_FALSE(In(b, [&] { return Handler(b)->IsInvoking(&TeamsRoomWithAIHandler::ForceRefreshAIDatas); }));
  // Player a and the six bots remain. A second after b left, its seat has not been given to a new
  // bot.
  EXPECT_EQ(Entries(a).size(), 7u);
}

// The roster is lopsided on purpose. Team 1 has the human and one bot, team 2 has five bots for
// four seats, so the fifth, T2e with actor 100006, must get no character.
TEST_F(BotRoom, EachBotSpawnsOnceAndNoTeamGetsMoreThanFourCharacters) {
  const int a = AddPlayer();
  EnterInTurn({a});
  rig.Run(0.3);
  // One bot for team 1 (which has the human), five for team 2.
  const std::vector<AIPlayerData> roster = {{"T1", 100001, 0, 1}, {"T2a", 100002, 0, 2}, {"T2b", 100003, 0, 2},
                                            {"T2c", 100004, 0, 2}, {"T2d", 100005, 0, 2}, {"T2e", 100006, 0, 2}};
  In(a, [&] {
    // Without the room handler's balance, so the roster keeps these teams.
    Handler(a)->SetEnabled(false);
    AIPlayersDataManager::SetAllPlayers(roster);
  });
  rig.Run(0.5);
  // The seat numbers expected below rest on the human being in team 1, so the test stops here if
  // that does not hold.
  ASSERT_EQ(Teams(a), (std::vector<int>{1}));
  In(a, [] {
    engine::Ref<engine::GameObject> root = engine::GameObject::Create("Spawning");
    engine::Ref<PhotonInstantiateManager> manager = root->AddComponent<PhotonInstantiateManager>();
    manager->OriginalCharacter = engine::Templates::Get(CharacterTemplates::NetworkPlayer);
    manager->AICharacter = engine::Templates::Get(CharacterTemplates::NetworkBot);
    manager->CurrentInstantiationHandler = root->AddComponent<TeamRoomWithAIInstantiationHandler>();
    engine::Ref<PhotonInstantiatePoints> points = root->AddComponent<PhotonInstantiatePoints>();
    // Points 0 to 3 belong to team 1 and 4 to 7 to team 2. They lie 3 apart along x, so a position
    // tells the seat: point 5 is at x = 15.
    for (int i = 0; i < 8; ++i) {
      engine::Ref<engine::GameObject> point = engine::GameObject::Create("P" + std::to_string(i));
      point->transform().SetPosition({static_cast<float>(i) * 3.0f, 0.0f, 0.0f});
      points->InstantiatePoints.push_back(engine::Ref<engine::Transform>(point->transform()));
    }
    // Initialize spawns from the templates, the handler and the points, so all of them have to be
    // in place before this call.
    manager->Initialize();
  });
  rig.Run(0.3);
  std::map<int, int> actorAtPoint;
  int humans = 0;
  for (const auto& [viewId, c] : Characters(a)) {
    // Characters leaves spawnIndex at -1 unless the view carries the two values a bot is made
    // with, so a negative index marks a human.
    if (c.spawnIndex < 0) {
      ++humans;
      EXPECT_EQ(c.position, engine::Vector3::zero()) << "the human takes team 1's first seat";
      continue;
    }
    EXPECT_EQ(c.position, engine::Vector3(static_cast<float>(c.spawnIndex) * 3.0f, 0.0f, 0.0f));
    actorAtPoint[c.spawnIndex] = c.botActor;
  }
  EXPECT_EQ(humans, 1);
  // Seat 0 is the human's, so T1 gets seat 1, and 2 and 3 stay empty. The first four bots of team
  // 2 take 4 to 7 in roster order, and 100006 is absent.
  EXPECT_EQ(actorAtPoint,
            (std::map<int, int>{{1, 100001}, {4, 100002}, {5, 100003}, {6, 100004}, {7, 100005}}));
  EXPECT_TRUE(In(a, [] { return TeamRoomWithAIInstantiationHandler::OnBotsSpawned->HasFired(); }));
}

TEST_F(BotRoom, TwoHumansAndSixBotsAreTheSameOnBothClientsAndTheBotsFollowTheBestPing) {
  const int a = AddPlayer();
  const int b = AddPlayer();
  // Links of 50 ms and more; b answers fastest.
  rig.SetLatency(a, 0.06);
  rig.SetLatency(b, 0.05);
  EnterInTurn({a, b});
  ASSERT_TRUE(rig.RunUntil([&] { return ArenaLoaded(a) && ArenaLoaded(b); }, 25.0));
  // Registration has to come before Spawn, since the registrar is added to the templates and only
  // characters made from them afterwards carry it. The hub must be running by then too, because
  // the registrar hands each profile to it on creation.
  for (int id : {a, b}) {
    EquipBuiltInItems(id);
    EXPECT_EQ(Roster(id).size(), 6u) << "client " << id;
    EXPECT_EQ(EntryTeams(id), (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2})) << "client " << id;
    RegisterCharactersWithTheHub(id);
    StartHub(id);
  }
  EXPECT_EQ(Entries(b), Entries(a));
  rig.Run(0.5);
  Spawn(a);
  Spawn(b);
  ASSERT_TRUE(rig.RunUntil([&] { return Characters(a).size() == 8 && Characters(b).size() == 8; }, 5.0));
  rig.Run(0.5);

  // The same eight characters by view id on both clients, four per team, each on a point of its own.
  const std::map<int, SeenCharacter> onA = Characters(a);
  const std::map<int, SeenCharacter> onB = Characters(b);
  // SeenCharacter's equality leaves out owner and position, which may differ for a moment between
  // clients. The map's keys make the view ids part of the comparison.
  EXPECT_EQ(onA, onB);
  std::map<int, int> perTeam;
  std::set<int> botActors;
  std::vector<engine::Vector3> positions;
  for (const auto& [viewId, c] : onA) {
    ++perTeam[c.team];
    positions.push_back(c.position);
    if (c.spawnIndex >= 0) {
      botActors.insert(c.botActor);
      EXPECT_FALSE(c.name.empty()) << viewId;
      EXPECT_EQ(c.path, std::string(CharacterTemplates::NetworkBot));
      // The seat decides the side: index 3 is the last of team 1, index 4 the first of team 2.
      EXPECT_EQ(c.team, c.spawnIndex < 4 ? 1 : 2);
    } else {
      EXPECT_EQ(c.path, std::string(CharacterTemplates::NetworkPlayer));
    }
  }
  EXPECT_EQ(perTeam, (std::map<int, int>{{1, 4}, {2, 4}}));
  EXPECT_EQ(botActors.size(), 6u);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    for (std::size_t j = i + 1; j < positions.size(); ++j) {
      EXPECT_GT(engine::Vector3::Distance(positions[i], positions[j]), 1.0f) << i << " and " << j;
    }
  }

  // Bot i goes to the i-th best ping, wrapping: b (100 ms) carries bots 0, 2 and 4, the master (120 ms) the others.
  const int actorA = In(a, [] { return RealtimeClient::LocalPlayer()->ActorNumber(); });
  const int actorB = In(b, [] { return RealtimeClient::LocalPlayer()->ActorNumber(); });
  // Bots returns a map keyed by view id, so the owners come out in view order, the same on both
  // clients. Each owner is read inside the client asked, which shows that client's own view of the
  // hand-over.
  const auto owners = [&](int id) {
    std::vector<int> out;
    for (const auto& [viewId, bot] : Bots(id)) {
      out.push_back(In(id, [&] { return bot->PV()->Owner()->ActorNumber(); }));
    }
    return out;
  };
  const std::vector<int> spread = {actorB, actorA, actorB, actorA, actorB, actorA};
  // The hand-over has to cross the network, so both clients are polled until they agree with the
  // expected spread.
  ASSERT_TRUE(rig.RunUntil([&] { return owners(a) == spread && owners(b) == spread; }, 3.0));
  rig.Run(0.2);
  for (int id : {a, b}) {
    for (const auto& [viewId, bot] : Bots(id)) {
      In(id, [&] {
        const bool mine = bot->IsOwnedLocally();
        EXPECT_EQ(bot->Processors().size(), mine ? 2u : 0u) << "client " << id << " view " << viewId;
        for (const auto& p : bot->Processors()) EXPECT_TRUE(p->IsActive());
        // The registrar set this flag once, on creation. For a bot that has since changed hands it
        // can only match if the hand-over updates it, on the client that lost the bot as on the
        // one that got it.
        EXPECT_EQ(bot->Player->PlayerSharedData()->IsControllable(), mine) << viewId;
      });
    }
  }
  const std::string masterName = In(a, [] { return RealtimeClient::LocalPlayer()->NickName(); });
  EXPECT_TRUE(Logged(a, "OnOwnershipTransfered: " + std::to_string(Bots(a).begin()->first) + " " + masterName))
      << "the master hands over a room object it ran";

  // A death that b finds on its copy of a bot the master drives kills the bot on both clients; the owner's respawn
  // revives it on both, in the server's order.
  const int victim = std::next(Bots(a).begin())->first;
  int shooter = 0;
  for (const auto& [viewId, c] : onA) {
    if (c.spawnIndex < 0 && c.owner == actorB) shooter = viewId;
  }
  ASSERT_NE(shooter, 0);
  // Each client has its own component for the same view, so it is looked up by id inside the
  // client asked.
  const auto health = [&](int id) {
    return In(id, [&] { return RealtimeClient::GetView(victim)->GetComponent<NetworkHealthHandlerFramwork>(); });
  };
  const auto dead = [&](int id) { return In(id, [&] { return health(id)->IsDead(); }); };
  rig.Run(2.5);  // past the shield of the bots' first life
  In(b, [&] {
    engine::Ref<NetworkHealthHandlerFramwork> copy = health(b);
    DamageArgs hit(shooter, victim, engine::Vector3(0.0f, 1.0f, 0.0f), engine::Vector3(0.0f, 0.0f, 4.0f),
                   RealtimeClient::GetView(shooter)->GetComponent<PlayerController>(),
                   engine::Ref<IHealth>(static_cast<IHealth*>(copy.TryGet())));
    copy->SetHealth(0.0f, hit);
  });
  // b sees the death at once, while the owner has to hear of it over the network and is given up
  // to a second.
  EXPECT_TRUE(dead(b));
  ASSERT_TRUE(rig.RunUntil([&] { return dead(a); }, 1.0)) << "the owner's copy dies too";
  In(a, [&] { RealtimeClient::GetView(victim)->GetComponent<NetworkDeathHandlerFramwork>()->Respawn(true); });
  ASSERT_TRUE(rig.RunUntil([&] { return !dead(a) && !dead(b); }, 1.0));

  // The master's human runs straight north; b's copy of it keeps within half a metre.
  int runner = 0;
  for (const auto& [viewId, c] : onA) {
    if (c.spawnIndex < 0 && c.owner == actorA) runner = viewId;
  }
  const auto where = [&](int id) { return In(id, [&] { return RealtimeClient::GetView(runner)->transform().position(); }); };
  // The start is read before the move begins, so the distance run is measured on the owner and not
  // on the copy that trails it.
  const engine::Vector3 start = where(a);
  In(a, [&] {
    RealtimeClient::GetView(runner)->GetComponent<PlayerController>()->PerformMoveVector(engine::Vector3(0, 0, 1));
  });
  rig.Run(1.0);
  ASSERT_GT(where(a).z - start.z, 2.0f) << "running";
  EXPECT_LT(engine::Vector3::Distance(where(a), where(b)), 0.5f);
  // The move vector stays in force until it is replaced, so the runner is stopped before the rest
  // of the test.
  In(a, [&] {
    RealtimeClient::GetView(runner)->GetComponent<PlayerController>()->PerformMoveVector(engine::Vector3::zero());
  });

  // b leaves: its bots come back to the master, which runs them again.
  PressHome(b);
  ASSERT_TRUE(rig.RunUntil([&] { return !In(b, [] { return RealtimeClient::InRoom(); }); }, 2.0));
  rig.Run(1.0);
  // All six bots must be back, including those the master had kept, with both processors running
  // and the control flag set again.
  for (const auto& [viewId, bot] : Bots(a)) {
    In(a, [&] {
      EXPECT_TRUE(bot->IsOwnedLocally()) << viewId;
      EXPECT_EQ(bot->Processors().size(), 2u) << viewId;
      EXPECT_TRUE(bot->Player->PlayerSharedData()->IsControllable()) << viewId;
    });
  }
  // This has to stand before the refused hand-over below, which logs that very message.
  EXPECT_FALSE(rig.Logs(a).Contains(LogLevel::Error, "Ownership transfer failed"));

  // A hand-over to the player who left is refused, and the bot stays where it is.
  const std::map<int, engine::Ref<AIInputController>> botsOnA = Bots(a);
  const int firstBot = botsOnA.begin()->first;
  const engine::Ref<AIInputController> firstFeeder = botsOnA.begin()->second;
  In(a, [&] { firstFeeder->PV()->TransferOwnership(actorB); });
  rig.Run(0.5);
  EXPECT_TRUE(Logged(a, "Ownership transfer failed: " + std::to_string(firstBot) + " " + masterName));
  EXPECT_TRUE(In(a, [&] { return firstFeeder->IsOwnedLocally(); }));

  // Every list is the client's own.
  EXPECT_EQ(Entries(a).size(), 7u);
  EXPECT_TRUE(Entries(b).empty());
  // The master's ping list has shrunk to itself, while b keeps the two entries it had when it
  // left. The spawn event differs in the same way: it fired on a and not on b.
  EXPECT_EQ(In(a, [] { return PlayersPingManager::PingProperties->size(); }), 1u);
  EXPECT_EQ(In(b, [] { return PlayersPingManager::PingProperties->size(); }), 2u);
  EXPECT_TRUE(In(a, [] { return TeamRoomWithAIInstantiationHandler::OnBotsSpawned->HasFired(); }));
  EXPECT_FALSE(In(b, [] { return TeamRoomWithAIInstantiationHandler::OnBotsSpawned->HasFired(); }));
}

}  // namespace
}  // namespace modes_test
