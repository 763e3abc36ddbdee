// The online character set-up: every copy of every character becomes a registered player of the match on every
// client, with its side, layer, name, bot profile and animator synchronisation; enemy bullets get the enemy hit
// mask; the results home button leaves the room and goes home.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenes/ScenesLoaderManager.h"
#include "app/seams/MenuEvents.h"
#include "combat/match/MatchManager.h"
#include "combat/player/PlayerController.h"
#include "combat/presentation/PlayerSkinController.h"
#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/projectiles/Projectile_BulletFramework.h"
#include "content/scenes/SceneBuilders.h"
#include "engine/core/GameObject.h"
#include "engine/physics/LayerMask.h"
#include "engine/core/SceneManager.h"
#include "modes/NetworkViewLink.h"
#include "modes/PhotonGameStateManager.h"
#include "modes/bots/AIInputController.h"
#include "modes/bots/AIPlayersDataManager.h"
#include "modes/bots/AIProfile.h"
#include "modes/online/DM_2PhotonTeamsMultiplayer.h"
#include "services/realtime/AnimatorSync.h"
#include "tests/modes/MatchPropertiesRig.h"

namespace modes_test {
namespace {

using services::realtime::Value;
using services::realtime::ValueArray;

// Puts two clients in one room, wakes a round controller and hub on each, and checks how spawned
// characters are set up from either client's side. Start has to run first: it picks the sides,
// builds the hubs and shares the bot roster, which the later spawns are looked up against.
// Spawning hands back a view id, the one key both clients share for a character, and the checks
// use it inside In(id), which makes that client's world the current one. Settle or a timed run
// separates an action on one client from the reading of its effect on the other.
class OnlineCharacterSetup : public MatchPropertiesRig {
 protected:
  OnlineCharacterSetup() { runningRounds = false; }

  // Start pushes one controller per client in client order, so modes[1] is client 1's controller
  // and should be used inside In(1).
  std::vector<engine::Ref<DM_2PhotonTeamsMultiplayer>> modes;

  // Client 0 on team 1, client 1 on team 2, each with the online round controller woken on its hub.
  void Start() {
    Fill(2);
    In(0, [] { RealtimeClient::LocalPlayer()->SwitchTeam(1); });
    In(1, [] { RealtimeClient::LocalPlayer()->SwitchTeam(2); });
    // Both sides are chosen and given time to spread before a hub exists, so the controllers wake
    // with the teams already known.
    Settle();
    for (int id = 0; id < 2; ++id) {
      In(id, [&] {
        engine::Ref<engine::GameObject> hubObject = engine::GameObject::Create("MatchManager");
        // The object stays inactive while it is assembled, so the hub does not wake until
        // MatchControllers already lists the mode.
        hubObject->SetActive(false);
        engine::Ref<MatchManager> hub = hubObject->AddComponent<MatchManager>();
        engine::Ref<DM_2PhotonTeamsMultiplayer> mode = hubObject->AddComponent<DM_2PhotonTeamsMultiplayer>();
        hub->MatchControllers = {engine::Ref<IMatchController>(mode)};
        hubObject->SetActive(true);
        modes.push_back(mode);
      });
    }
    // The roster: bot 101 of team 1 with profile 0, bot 102 of team 2 with a profile index nobody has.
    In(0, [] {
      // The arguments after the name are the actor number, the profile index and the team. Only
      // client 0 writes the roster; the Settle that follows gives it time to reach client 1, whose
      // checks expect the same bot names.
      AIPlayersDataManager::SetAllPlayers({AIPlayerData("Bot A", 101, 0, 1), AIPlayerData("Bot B", 102, 99, 2)});
    });
    Settle();
  }

  // Client 0 creates the bot as an object of the room, with its spawn index and actor number as
  // instantiation data. The actor is what ties the character to its roster entry, so SpawnBot(4,
  // 102) becomes "Bot B" of team 2.
  int SpawnBot(int spawnIndex, int actor) {
    const int viewId = In(0, [&] {
      engine::Ref<engine::GameObject> go =
          RealtimeClient::InstantiateAsRoomObject(kPropBot, engine::Vector3::zero(), engine::Quaternion::identity(), 0,
                                                  ValueArray{Value(spawnIndex), Value(actor)});
      return go->GetComponent<services::realtime::NetworkView>()->ViewID();
    });
    // Returns only once client 1 has its own copy. A timeout is recorded as a failure, but the id
    // is still returned.
    EXPECT_TRUE(rig.RunUntil([&] { return In(1, [&] { return static_cast<bool>(Character(viewId)); }); }));
    return viewId;
  }

  // Both helpers read whichever client is current, so they belong inside In. Profile gives null
  // for a view that was not registered with the match.
  static std::shared_ptr<PlayerTeamProfile> Profile(int viewId) { return MatchManager::Instance()->GetPlayer(viewId); }
  static int Layer(int viewId) { return Character(viewId)->layer(); }
};

TEST_F(OnlineCharacterSetup, EveryCopyIsRegisteredWithItsSideLayerNameAndWhoDrivesIt) {
  Start();
  const int humanA = Spawn(0);
  const int humanB = Spawn(1);
  const int botA = SpawnBot(0, 101);
  const int botB = SpawnBot(4, 102);
  Settle();
  const int ally = In(0, [] { return engine::LayerMask::NameToLayer("Player"); });
  const int enemy = In(0, [] { return engine::LayerMask::NameToLayer("Enemy"); });

  // What should hold for one character. Control differs between the clients, so the table keeps
  // client 0's answer and the loop derives client 1's from the view id.
  struct Expect {
    int view;
    int team;
    std::string name;
    bool bot;
    bool controllableOn0;
  };
  const std::vector<Expect> table{{humanA, 1, "player0", false, true},
                                  {humanB, 2, "player1", false, false},
                                  {botA, 1, "Bot A", true, true},
                                  {botB, 2, "Bot B", true, true}};
  for (int id = 0; id < 2; ++id) {
    In(id, [&] {
      EXPECT_EQ(MatchManager::Instance()->Players->size(), 4u) << "client " << id;
      EXPECT_EQ(MatchManager::Instance()->MyTeamToken, TeamToken(id == 0 ? 1 : 2));
      for (const Expect& e : table) {
        SCOPED_TRACE("client " + std::to_string(id) + " view " + std::to_string(e.view));
        const std::shared_ptr<PlayerTeamProfile> p = Profile(e.view);
        // A fatal assertion leaves only this lambda: the rest of the table is skipped for this
        // client, and the loop goes on to the next one.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->TeamToken(), TeamToken(e.team));
        EXPECT_EQ(p->Name(), e.name);
        EXPECT_EQ(p->IsBot(), e.bot);
        // Client 0 is the master: it runs both bots; client 1 drives only its own human.
        EXPECT_EQ(p->IsControllable(), id == 0 ? e.controllableOn0 : e.view == humanB);
        // Each client's own side on the ally layer.
        EXPECT_EQ(Layer(e.view), e.team == (id == 0 ? 1 : 2) ? ally : enemy);
        // The combat core reads the view id through its own interface.
        EXPECT_EQ(Character(e.view)->GetComponent<NetworkViewLink>()->ViewID(), e.view);
      }
      // The controller's own player must be the human spawned by that same client, not merely
      // someone on its side.
      EXPECT_EQ(modes[static_cast<std::size_t>(id)]->MyPlayer(),
                Character(id == 0 ? humanA : humanB)->GetComponent<PlayerController>());
    });
  }
  In(0, [&] {
    // An index with no profile gives the default one.
    const AIProfile& fallback = AIProfileDefaultScriptable::Instance()->DefaultProfile;
    // Profiles are compared by their JSON text, so a difference in any serialised setting shows.
    // Bot B's index 99 must fall back to the default, and bot A's index 0 must give the stored
    // profile.
    EXPECT_EQ(Character(botB)->GetComponent<AIInputController>()->Profile.ToJson(), fallback.ToJson());
    EXPECT_EQ(Character(botA)->GetComponent<AIInputController>()->Profile.ToJson(),
              AIProfileDefaultScriptable::Instance()->GetProfile(0).ToJson());
  });
}

TEST_F(OnlineCharacterSetup, ABotWithoutARosterEntryOrWithoutSeatDataIsLeftOutWithoutHarm) {
  Start();
  // Actor 555 is well-formed seat data with no match in the roster, which holds only 101 and 102.
  const int unknown = SpawnBot(1, 555);
  const int noData = In(0, [] {
    // One value instead of two: a spawn index with no actor number, so there is nothing to look up
    // in the roster.
    return RealtimeClient::InstantiateAsRoomObject(kPropBot, engine::Vector3::zero(), engine::Quaternion::identity(), 0,
                                                   ValueArray{Value(3)})
        ->GetComponent<services::realtime::NetworkView>()
        ->ViewID();
  });
  Settle();
  for (int id = 0; id < 2; ++id) {
    In(id, [&] {
      EXPECT_EQ(Profile(unknown), nullptr);
      EXPECT_EQ(Profile(noData), nullptr);
      // Both clients must log the error, since each sets up its own copy of the bot.
      EXPECT_TRUE(rig.Logs(id).Contains(engine::LogLevel::Error, "no roster entry for the bot of actor 555"));
    });
  }
}

TEST_F(OnlineCharacterSetup, EveryCopyListsOneAnimatorStreamHoweverOftenItsSkinWasReplaced) {
  Start();
  const int viewId = Spawn(0);
  In(0, [&] {
    // Client 0 replaces the skin three times and client 1 once, so a stream left behind by an
    // earlier skin would make the lists longer than two.
    for (int i = 0; i < 3; ++i) {
      Character(viewId)->GetComponent<PlayerSkinController>()->LoadSkin(
          engine::Templates::Get<PlayerSkinAttributes>(net_character_test::kSkin));
    }
  });
  In(1, [&] {
    Character(viewId)->GetComponent<PlayerSkinController>()->LoadSkin(
        engine::Templates::Get<PlayerSkinAttributes>(net_character_test::kSkin));
  });
  rig.Tick();
  for (int id = 0; id < 2; ++id) {
    In(id, [&] {
      const auto& observed = RealtimeClient::GetView(viewId)->ObservedComponents;
      // Has to be fatal, because the next line indexes the second entry.
      ASSERT_EQ(observed.size(), 2u) << "client " << id;
      auto* sync = dynamic_cast<services::realtime::AnimatorSync*>(observed[1].TryGet());
      ASSERT_NE(sync, nullptr);
      // Compares addresses: the stream must sit on the skin worn now, not on one that was
      // replaced.
      EXPECT_EQ(&sync->gameObject(),
                &(*Character(viewId)->GetComponent<PlayerSkinController>()->CurrentSkin)->gameObject());
    });
  }
}

TEST_F(OnlineCharacterSetup, OnlyEnemyBulletsTakeTheEnemyHitMask) {
  Start();
  const int mine = Spawn(0);
  const int theirs = Spawn(1);
  Settle();
  In(0, [&] {
    for (const int shooter : {mine, theirs}) {
      engine::Ref<engine::GameObject> shot = engine::GameObject::Create("Bullet");
      engine::Ref<ProjectileMotorController> motor = shot->AddComponent<ProjectileMotorController>();
      engine::Ref<Projectile_BulletFramework> bullet = shot->AddComponent<Projectile_BulletFramework>();
      // The motor, shooter and both masks are filled in before the spawn event is raised, because
      // its listeners may read them during the call.
      bullet->_motor = motor;
      bullet->_shooter = Character(shooter)->GetComponent<PlayerController>();
      motor->projectileHitLayers = engine::LayerMask::GetMask("Enemy");
      motor->projectileEnemyHitLayers = engine::LayerMask::GetMask("Player");
      // Raising the event by hand replaces a real shot. The bullet of client 0's own human keeps
      // "Enemy", while the other side's bullet must have its hit mask switched to "Player".
      ProjectileMotorController::OnProjectileSpawned->Invoke(engine::Ref<IProjectile>(bullet));
      EXPECT_EQ(motor->projectileHitLayers.value, engine::LayerMask::GetMask(shooter == mine ? "Enemy" : "Player"))
          << "shooter " << shooter;
    }
  });
}

TEST_F(OnlineCharacterSetup, TheHomeButtonGoesHomeAtOnceOfflineAndAfterLeavingTheRoomOnline) {
  Start();
  // Online: leave the room, disconnect, and go home when the room is left.
  In(1, [] {
    engine::GameObject::Create("Core")->AddComponent<ScenesLoaderManager>();
    engine::GameObject::Create("GameState")->AddComponent<PhotonGameStateManager>();
    UIEvents::Game_Results_HomeButton->Invoke();
    // Checked inside the same call, with no tick in between: the button must drop the connection
    // at once, even though the scene change comes later.
    EXPECT_FALSE(RealtimeClient::IsConnected());
  });
  Settle();
  In(1, [] {
    // Start put this client on team 2, so reading 1 here shows that leaving the room reset its
    // side.
    EXPECT_EQ(RealtimeClient::LocalPlayer()->GetTeamCode(), 1);
    EXPECT_TRUE(engine::SceneManager::GetSceneByPath(content::scenes::kMainMenuScene).isLoaded());
  });
  // Offline: a client that never connected goes home straight away.
  const int lone = rig.AddClient({0.05, 0, true});
  In(lone, [] {
    engine::GameObject::Create("Core")->AddComponent<ScenesLoaderManager>();
    // There is no hub and no room here, so the mode alone has to answer the button.
    engine::GameObject::Create("Mode")->AddComponent<DM_2PhotonTeamsMultiplayer>();
    UIEvents::Game_Results_HomeButton->Invoke();
  });
  rig.Run(0.5);
  In(lone, [] { EXPECT_TRUE(engine::SceneManager::GetSceneByPath(content::scenes::kMainMenuScene).isLoaded()); });
}

}  // namespace
}  // namespace modes_test
