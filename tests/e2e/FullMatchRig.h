#pragma once

// Whole online round deathmatches in one process: game clients signed in with the backend in this process (a
// seed with short rounds), in the bot room, on the arena with the online mode, the bots playing. A human stands
// idle or turns and shoots at the nearest enemy through its input's feed calls. Each client's hub steps, round
// results and results are recorded, and every request that reaches the backend is kept by the client that sent it.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/analytics/AnalyticsManager.h"
#include "backend/CloudFunctionsManager.h"
#include "backend/CommonDataManager.h"
#include "backend/GameBalanceDataHandler.h"
#include "backend/GameDataManager.h"
#include "backend/PlayFabCatalogAndInventoryManager.h"
#include "backend/PlayFabPlayerStatistics.h"
#include "backend/PlayFabTitleManager.h"
#include "combat/match/DamageArgs.h"
#include "combat/match/MatchManager.h"
#include "combat/match/MatchResultArgs.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/InputControllerBase.h"
#include "combat/player/PlayerController.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/WeaponController.h"
#include "content/arena/ArenaOnline.h"
#include "content/backend/BackendSeed.h"
#include "content/scenes/SceneBuilders.h"
#include "engine/core/FindObjects.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "menus/UIBtnEventBase.h"
#include "modes/AIProfilesDataHandler.h"
#include "modes/DM_2TeamsBase.h"
#include "modes/NetworkHealthHandlerFramwork.h"
#include "modes/RoomsPropsManager.h"
#include "modes/bots/AIAimingProcessor.h"
#include "modes/bots/AIInputController.h"
#include "services/backend/BackendService.h"
#include "services/backend/JsonConnection.h"
#include "services/realtime/NetworkView.h"
#include "tests/modes/BotRoomRig.h"
#include "toolkit/debug/DebugManager.h"

namespace e2e_test {

using services::realtime::NetworkView;
using services::realtime::RealtimeClient;
using Results = MatchResultArgs::MatchResults;

// A client's connection to the backend in this process that keeps each request it sends.
class RecordingConnection final : public services::backend::JsonConnection {
 public:
  struct Request {
    std::string operation;
    nlohmann::json body;
    int status = 0;
  };

  explicit RecordingConnection(std::shared_ptr<services::backend::BackendService> service)
      : JsonConnection(service->TitleId()), service_(std::move(service)) {}

  // The requests of one operation; a cloud function's by its name.
  std::vector<Request> Of(const std::string& operation, const std::string& function = {}) const {
    std::vector<Request> out;
    for (const Request& r : requests_) {
      if (r.operation != operation) continue;
      if (!function.empty() && r.body.value("FunctionName", std::string()) != function) continue;
      out.push_back(r);
    }
    return out;
  }

 protected:
  void Send(const std::string& operation, const std::string& sessionTicket, std::string body,
            std::function<void(services::backend::RawAnswer)> done) override {
    services::backend::ServiceAnswer answer =
        service_->Handle(services::backend::Surface::Client, operation, sessionTicket, body);
    requests_.push_back({operation, nlohmann::json::parse(body, nullptr, false), answer.status});
    done(services::backend::RawAnswer{answer.status, std::move(answer.body)});
  }

 private:
  std::shared_ptr<services::backend::BackendService> service_;
  std::vector<Request> requests_;
};

// What one client went through.
struct MatchRecord {
  std::vector<MatchState> states;
  // The room-state steps as applied: "<code>@<network time>", and each score record.
  std::vector<std::string> steps;
  std::vector<std::vector<int>> scores;
  // (my points, enemy points) and the result at each round result.
  std::vector<std::pair<int, int>> points;
  std::vector<MatchResultArgs> results;
  // Shooter and victim view ids of every kill the hub announced.
  std::vector<std::pair<int, int>> kills;
  int Count(MatchState s) const { return static_cast<int>(std::count(states.begin(), states.end(), s)); }
  std::string Dump() const {
    std::string out;
    for (const std::string& s : steps) out += s + " ";
    return out;
  }
};

// A registered character as one client's hub has it.
struct Registered {
  std::string name;
  int team = 0;
  bool bot = false;
  friend bool operator==(const Registered&, const Registered&) = default;
};

// What a bot seat did over the match, on the client that ran it; by roster actor.
struct BotSeat {
  bool walked = false;
  bool locked = false;
  bool fired = false;
};

class FullMatchRig : public modes_test::BotRoomRig {
 protected:
  // Rounds of 30 s, 2 points to win, a draw round of 6 s, a round cut to 8 s when one stands a side.
  static constexpr int kRoundSeconds = 30;
  static constexpr int kPointsToWin = 2;
  static constexpr int kDrawSeconds = 6;
  static constexpr int kReducedSeconds = 8;

  FullMatchRig() {
    nlohmann::json seed = nlohmann::json::parse(content::backend::SeedJson());
    nlohmann::json& title = seed["TitleData"];
    title["modes_data"]["RoundTDM"]["Time"] = kRoundSeconds;
    title["modes_data"]["RoundTDM"]["Value"] = kPointsToWin;
    title["timer_draw"] = std::to_string(kDrawSeconds);
    title["timer_reduced_2_players"] = std::to_string(kReducedSeconds);
    services::backend::BackendService::Options options;
    options.seedJson = seed.dump();
    options.testMode = true;
    backend = std::make_shared<services::backend::BackendService>(options);

    addToCore = [this] {
      auto connection = std::make_shared<RecordingConnection>(backend);
      connections.push_back(connection);
      services::backend::BackendClient::Install(connection);
      engine::GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
      engine::GameObject::Create("GameDataManager")->AddComponent<GameDataManager>();
      engine::GameObject::Create("PlayFabTitleManager")->AddComponent<PlayFabTitleManager>();
      engine::GameObject::Create("PlayFabCatalogAndInventoryManager")
          ->AddComponent<PlayFabCatalogAndInventoryManager>();
      engine::GameObject::Create("PlayFabPlayerStatistics")->AddComponent<PlayFabPlayerStatistics>();
      engine::GameObject::Create("CloudFunctionsManager")->AddComponent<CloudFunctionsManager>();
      engine::GameObject::Create("GameBalanceDataHandler")->AddComponent<GameBalanceDataHandler>();
      engine::GameObject::Create("AIProfilesDataHandler")->AddComponent<AIProfilesDataHandler>();
    };
  }

  std::vector<int> humans;
  std::vector<std::shared_ptr<RecordingConnection>> connections;
  std::vector<std::unique_ptr<MatchRecord>> records;
  std::map<int, BotSeat> seats;
  // Humans that shoot at the nearest enemy every so many ticks; the others stand idle.
  std::map<int, int> shootEvery;

  // `count` clients in one room, the arena loaded on each with the online round deathmatch, the hubs awake.
  void StartMatch(int count) {
    for (int i = 0; i < count; ++i) {
      humans.push_back(AddPlayer());
      rig.SetLatency(humans.back(), 0.06 - 0.01 * i);
      TakeName(humans.back(), "Player" + std::to_string(i + 1));
    }
    EnterInTurn(humans);
    const auto loaded = [&] {
      return std::all_of(humans.begin(), humans.end(), [&](int id) { return ArenaLoaded(id); });
    };
    ASSERT_TRUE(rig.RunUntil(loaded, 30.0)) << "the arena never loaded everywhere";
    for (int id : humans) {
      EquipBuiltInItems(id);
      records.push_back(std::make_unique<MatchRecord>());
      MatchRecord* r = records.back().get();
      In(id, [&] {
        content::arena::AddOnlineMode(ModesData::ModeType::Rounds);
        MatchManager::OnStateChanged->Subscribe([r](MatchState, MatchState s) { r->states.push_back(s); });
        MatchManager::OnPlayerKilled->Subscribe(
            [r](DamageArgs k) { r->kills.emplace_back(k.ShooterViewID, k.VictimViewID); });
        const auto step = [r](int code) {
          return [r, code](float t) { r->steps.push_back(std::to_string(code) + "@" + std::to_string(t)); };
        };
        RoomsPropsManager::OnMatchStart->Subscribe(step(3));
        RoomsPropsManager::OnPreRoundStart->Subscribe(step(4));
        RoomsPropsManager::OnRoundStarted->Subscribe(step(5));
        RoomsPropsManager::OnRoundDraw->Subscribe(step(7));
        RoomsPropsManager::OnMatchTimerUpdated->Subscribe(step(11));
        RoomsPropsManager::OnMatchScore->Subscribe([r](std::vector<int> s) { r->scores.push_back(std::move(s)); });
        engine::FindObjectOfType<MatchManager>(true)->gameObject().SetActive(true);
      });
      engine::Ref<DM_2TeamsBase> mode = Controller(id);
      ASSERT_TRUE(static_cast<bool>(mode));
      In(id, [&] {
        mode->OnResultsFetched->Subscribe([r, mode](MatchResultArgs result) {
          r->results.push_back(result);
          r->points.emplace_back(*mode->MyTeamPoints, *mode->EnemyTeamPoints);
        });
      });
    }
  }

  // The display name a new account picks; the room knows each player by it.
  void TakeName(int id, const std::string& name) {
    auto done = std::make_shared<bool>(false);
    In(id, [&] {
      CommonDataManager::Instance()->SetPlayerName(name, [done](bool ok) {
        if (ok) CommonDataManager::Instance()->ApplyPlayerName();
        *done = true;
      });
    });
    ASSERT_TRUE(rig.RunUntil([&] { return *done; }, 5.0)) << "no answer to the name " << name;
    ASSERT_EQ(In(id, [] { return CommonDataManager::Instance()->GetPlayerName(); }), name);
  }

  engine::Ref<DM_2TeamsBase> Controller(int id) {
    return In(id, [] {
      engine::Ref<MatchManager> hub = engine::FindObjectOfType<MatchManager>(true);
      if (!hub) return engine::Ref<DM_2TeamsBase>();
      return engine::Ref<DM_2TeamsBase>(dynamic_cast<DM_2TeamsBase*>(hub->CurrentMatchController().TryGetObject()));
    });
  }
  MatchState State(int id) {
    return In(id, [] {
      engine::Ref<MatchManager> hub = MatchManager::Instance();
      return hub ? hub->GetState() : MatchState::Unknown;
    });
  }
  bool AllIn(const std::vector<int>& ids, MatchState s) {
    return std::all_of(ids.begin(), ids.end(), [&](int id) { return State(id) == s; });
  }
  MatchRecord& Record(int id) { return *records.at(static_cast<std::size_t>(id)); }

  // View id -> the character as the client's hub registered it.
  std::map<int, Registered> Registry(int id) {
    return In(id, [] {
      std::map<int, Registered> out;
      for (const auto& p : *MatchManager::Instance()->Players) {
        out[p->ViewID] = {p->Name(), p->TeamToken() == TeamToken(1) ? 1 : 2, p->IsBot()};
      }
      return out;
    });
  }
  // The bots' view ids that this client runs, and those whose profile here says this client runs them.
  std::set<int> BotsRunHere(int id) {
    return In(id, [] {
      std::set<int> out;
      for (const auto& bot : engine::FindObjectsOfType<AIInputController>()) {
        if (bot->IsOwnedLocally()) out.insert(bot->GetComponent<NetworkView>()->ViewID());
      }
      return out;
    });
  }
  std::set<int> BotsControllableHere(int id) {
    return In(id, [] {
      std::set<int> out;
      for (const auto& p : *MatchManager::Instance()->Players) {
        if (p->IsBot() && p->IsControllable()) out.insert(p->ViewID);
      }
      return out;
    });
  }
  std::set<int> BotViews(int id) {
    return In(id, [] {
      std::set<int> out;
      for (const auto& view : engine::FindObjectsOfType<NetworkView>()) {
        if (view->InstantiationData().size() == 2) out.insert(view->ViewID());
      }
      return out;
    });
  }

  // One tick of the lockstep; then, on every client still in the match, the local human's script and what the
  // bots it runs did.
  void Tick() {
    rig.Tick();
    ++ticks_;
    for (int id : humans) {
      In(id, [&] {
        if (!RealtimeClient::InRoom() || !MatchManager::Instance()) return;
        if (auto it = shootEvery.find(id); it != shootEvery.end()) ShootBack(it->second);
        WatchBots(id);
      });
    }
  }
  // Ticks until `done` holds, at most `seconds` of virtual time.
  bool Play(const std::function<bool()>& done, double seconds) {
    const auto ticks = static_cast<long>(seconds / rig.TickSeconds() + 0.5);
    for (long t = 0; t < ticks; ++t) {
      if (done()) return true;
      Tick();
    }
    return done();
  }

  // The results screen's home button on the client.
  void PressResultsHome(int id) {
    In(id, [] {
      engine::Ref<engine::GameObject> home = engine::GameObject::Create("Results Home");
      engine::Ref<engine::Button> button = home->AddComponent<engine::Button>();
      home->AddComponent<UIBtnEvent_Game_Results_HomeButton>();
      button->onClick.Invoke();
    });
  }
  bool InMainMenu(int id) {
    return In(id, [] {
      return engine::SceneManager::GetSceneByPath(content::scenes::kMainMenuScene).isLoaded() &&
             !engine::SceneManager::GetSceneByPath(content::arena::kArenaScene).isLoaded();
    });
  }

  // The bots keep still and hold their fire on every client. Each bot's start resets the toggles, so this comes
  // once the round's characters are in.
  void HoldBots(bool hold) {
    for (int id : humans) {
      In(id, [hold] {
        io::Quorbit::DebugManager::DebugManager::SetDebug(AIInputController::kFreezeMovement, hold);
        io::Quorbit::DebugManager::DebugManager::SetDebug(AIInputController::kFreezeShooting, hold);
      });
    }
  }

 private:
  static bool Alive(const engine::Ref<PlayerController>& character) {
    if (!character) return false;
    engine::Ref<NetworkHealthHandlerFramwork> health = character->GetComponent<NetworkHealthHandlerFramwork>();
    return health && !health->IsDead();
  }

  // Inside a client: its human turns to the nearest living enemy, aims and fires on a steady beat.
  void ShootBack(int beat) {
    engine::Ref<MatchManager> hub = MatchManager::Instance();
    std::shared_ptr<PlayerTeamProfile> me = hub->GetPlayer();
    if (!me || !me->GetPlayer()) return;
    engine::Ref<PlayerController> self = me->GetPlayer()->Player;
    if (!Alive(self)) return;
    const engine::Vector3 from = self->transform().position();
    engine::Vector3 best;
    float bestDistance = 1e9f;
    for (const auto& p : *hub->Players) {
      if (p->TeamToken() == me->TeamToken() || !p->GetPlayer()) continue;
      engine::Ref<PlayerController> other = p->GetPlayer()->Player;
      if (!Alive(other)) continue;
      const engine::Vector3 to = other->transform().position() - from;
      if (to.sqrMagnitude() < bestDistance) {
        bestDistance = to.sqrMagnitude();
        best = to;
      }
    }
    if (bestDistance >= 1e9f) return;
    engine::Ref<InputControllerBase> input = self->GetComponent<InputControllerBase>();
    input->FEED_LookVector(engine::Vector3(best.x, 0.0f, best.z).normalized());
    if (ticks_ % beat == beat / 2) input->FEED_Aim();
    if (ticks_ % beat == beat - 1) input->FEED_Fire();
  }

  // Inside a client: each bot it runs, whether it has walked a metre from where it stood when the round began,
  // locked a target, and spent ammunition.
  void WatchBots(int client) {
    const bool running = MatchManager::Instance()->GetState() == MatchState::RoundRunning;
    for (const auto& bot : engine::FindObjectsOfType<AIInputController>()) {
      engine::Ref<NetworkView> view = bot->GetComponent<NetworkView>();
      const std::pair<int, int> key(client, view->ViewID());
      if (!running) spawns_.erase(key);
      if (!running || !bot->IsOwnedLocally()) continue;
      const services::realtime::ValueArray& data = view->InstantiationData();
      if (data.size() != 2) continue;
      BotSeat& seat = seats[data[1].ToInt()];
      auto [start, fresh] = spawns_.try_emplace(key, bot->transform().position());
      if (!fresh && (bot->transform().position() - start->second).magnitude() > 1.0f) seat.walked = true;
      if (auto aiming = std::dynamic_pointer_cast<AIAimingProcessor>(bot->Aiming()); aiming && aiming->Target()) {
        seat.locked = true;
      }
      engine::Ref<WeaponController> weapon =
          bot->GetComponent<PlayerInventoryController>()->GetActiveItem().As<WeaponController>();
      if (weapon && weapon->SharedSettings && weapon->CurrentAmmo() < weapon->SharedSettings->Ammo) seat.fired = true;
    }
  }

  long ticks_ = 0;
  std::map<std::pair<int, int>, engine::Vector3> spawns_;
};

}  // namespace e2e_test
