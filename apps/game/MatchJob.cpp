/*
 * Plays one online match without a window, with one or more human players in the same process, and
 * reports it line by line. Each player is a seat with its own engine Context, and its statics are
 * reached by making that Context current with a Scope. A tick advances the game time, steps the
 * in-process network if there is one, then lets each seat act and run a frame. A seat acts through
 * a small state machine that presses the real menu buttons, and events from sign-in, experience
 * and match state feed it. The seats share one backend and one network, so the first seat is set
 * up first and torn down last.
 */
#include "apps/game/MatchJob.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/boot/GameManager.h"
#include "app/settings/MapDataContainer.h"
#include "apps/game/ScriptedPlayer.h"
#include "apps/room-server/BackendTokenCheck.h"
#include "backend/GameDataManager.h"
#include "backend/PlayFabAuthManager.h"
#include "backend/PlayerRankAndExp.h"
#include "combat/match/MatchManager.h"
#include "combat/match/MatchResultArgs.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/PlayerController.h"
#include "content/arena/OnlineMaps.h"
#include "content/backend/EmbeddedBackend.h"
#include "engine/core/Context.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Prefs.h"
#include "engine/core/QuitSignals.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "menus/MapSelectionManager.h"
#include "menus/UIBtnEventBase.h"
#include "modes/DM_2TeamsBase.h"
#include "modes/PlayerMatchmakingEntry.h"
#include "modes/TeamsRoomWithAIHandler.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendSettings.h"
#include "services/backend/HttpConnection.h"
#include "services/realtime/InProcessNetwork.h"
#include "services/realtime/RealtimeClient.h"
#include "toolkit/net/NetworkManager.h"

namespace headless_match {

namespace fs = std::filesystem;
using services::realtime::RealtimeClient;
using Outcome = MatchResultArgs::MatchResults;

// Posters send the result as Results is reached; the player looks at the screen this long before going home.
constexpr double kResultsLook = 3.0;
// How long the experience record read back after the match may take to come in.
constexpr double kExperienceWait = 10.0;
// Log lines kept per player, shown when the match fails.
constexpr std::size_t kKeptLogLines = 30;

// The object of that name in the loaded scenes, a shown one first.
engine::Ref<engine::GameObject> JobNamed(std::string_view name) {
  // Remembers the first inactive match in case no active one turns up. The result is empty when
  // the name is not found at all.
  engine::Ref<engine::GameObject> hidden;
  for (const engine::Ref<engine::Transform>& t : engine::FindObjectsOfType<engine::Transform>(true)) {
    if (t->gameObject().name() != name) continue;
    if (t->gameObject().activeInHierarchy()) return engine::Ref<engine::GameObject>(&t->gameObject());
    if (!hidden) hidden = engine::Ref<engine::GameObject>(&t->gameObject());
  }
  return hidden;
}

// Searches the current Context only, as do the other helpers here that look up objects, so the
// caller needs a Scope on the right player.
bool JobShown(std::string_view name) {
  const engine::Ref<engine::GameObject> go = JobNamed(name);
  return go && go->activeInHierarchy();
}

// A tap on a shown button: its click event, as the pointer's release over it raises it.
bool JobTap(std::string_view name) {
  // False means there was nothing to press yet: no such object, a hidden one, or one without a
  // Button. Callers simply try again on the next frame.
  const engine::Ref<engine::GameObject> go = JobNamed(name);
  if (!go || !go->activeInHierarchy()) return false;
  const engine::Ref<engine::Button> button = go->GetComponent<engine::Button>();
  if (!button) return false;
  button->onClick.Invoke();
  return true;
}

// The final return also covers a value outside the enum, so the result is never null.
const char* JobOutcomeWord(Outcome outcome) {
  switch (outcome) {
    case Outcome::MyTeam:
      return "won";
    case Outcome::EnemyTeam:
      return "lost";
    case Outcome::Draw:
      break;
  }
  return "drawn";
}

std::string JobExperienceLine(const ExpData& exp) {
  // A player whose first match is still to come has no record yet.
  if (exp.rank <= 0) return "no rank or experience yet";
  // Taking the progress within the rank off the total gives the total at which the rank began;
  // adding the rank's length gives the next threshold. Total 1250, current 250 and next 500 print
  // "next rank at 1500".
  return "rank " + std::to_string(exp.rank) + ", experience " + std::to_string(exp.totalExp) + " (next rank at " +
         std::to_string(exp.totalExp - exp.currentExp + exp.nextRankExp) + ")";
}

// Game time as minutes and seconds.
std::string JobClock(double seconds) {
  // Fractions are cut off, not rounded, and seconds are padded to two digits: 125.9 gives "2:05".
  const long whole = static_cast<long>(seconds);
  const long s = whole % 60;
  return std::to_string(whole / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

// The map to play: the one named, else the first that plays the mode.
std::string JobMapId(const GameOptions& options) {
  // A named map wins even over a mode it does not match. Any mode but "kills" falls to the rounds
  // map, which is why Start refuses unknown modes first.
  if (!options.map.empty()) return options.map;
  return std::string(options.mode == "kills" ? content::arena::kArenaKillsMapId : content::arena::kArenaRoundsMapId);
}

// Seats go through these in the order written, without going back. Results is entered from the
// match state event, the other steps from Advance.
enum class Phase { Booting, InMenu, Matchmaking, Playing, Results, Leaving, Done };

// One human player: its own Context, data folder, sign-in and scripted thumbs.
struct Seat {
  int number = 1;
  std::unique_ptr<engine::Context> ctx;
  Phase phase = Phase::Booting;
  // Game time of the last phase change, in seconds as Now gives it.
  double phaseSince = 0;
  // Zero point of the clock printed with each round's score.
  double matchSince = 0;
  std::unique_ptr<ScriptedPlayer> pilot;
  engine::Ref<DM_2TeamsBase> controller;
  bool newPlayer = false;
  bool signedIn = false;
  // Counts the experience records received. A count, unlike a flag, lets the seat tell a record
  // that came after a given moment from an older one.
  int expUpdates = 0;
  // The value of expUpdates when the player left the results; a higher count means a fresh record.
  int expUpdatesAtHome = 0;
  ExpData exp;
  // Set when the wanted map shows, and also when the master gives up looking for it.
  bool mapChecked = false;
  bool readBack = false;
  double readBackSince = 0;
  int arrowTaps = 0;
  std::deque<std::string> logLines;
  std::vector<std::string> printed;
};

}  // namespace headless_match

using namespace headless_match;

// Owns the seats and the services they share. It can be driven whole through Run, or by Start and
// Tick from outside, with Finish as the common end of both.
class HeadlessMatch::Job {
 public:
  Job(const GameOptions& options, std::ostream& out, std::ostream& err)
      : options_(options), out_(out), err_(err), remote_(!options.realtimeHost.empty()), mapId_(JobMapId(options)) {}

  // Every player booted; false when the match cannot be played (said on err).
  bool Start() {
    // Fail prints the reason and returns 1, so the comparison with 0 makes this return false.
    if (options_.mode != "rounds" && options_.mode != "kills") return Fail("unknown mode " + options_.mode) == 0;
    const fs::path base = options_.dataDir.empty() ? engine::Prefs::DefaultDataDir() : fs::path(options_.dataDir);
    // Seats are made in order because the first creates the backend and network that the later
    // ones join. At least one human is needed: the map check below uses seat 0.
    for (int i = 0; i < options_.humans; ++i) seats_.push_back(MakeSeat(i, base));
    // The map of the mode asked for must exist before anyone presses start.
    {
      // Resources are looked up through the current Context, and the first player's serves for
      // all.
      engine::Context::Scope scope(*seats_[0]->ctx);
      bool known = false;
      for (const engine::Ref<MapDataContainer>& map : engine::Resources::LoadAll<MapDataContainer>()) {
        known = known || map->mapID == mapId_;
      }
      if (!known) return Fail("there is no map " + mapId_) == 0;
    }
    // Booting waits until all seats exist and the map is known, so a refused match boots nobody.
    for (const auto& seat : seats_) {
      engine::Context::Scope scope(*seat->ctx);
      seat->ctx->Boot(0);
    }
    return true;
  }

  // One frame of the network in this process and of every player, each player's own input first.
  void Tick() {
    // Counted first because Now is derived from it and the in-process network reads Now as its
    // clock: by the time the network steps, its time has moved on by one frame.
    ++ticks_;
    if (network_) network_->Step();
    for (const auto& seat : seats_) {
      engine::Context::Scope scope(*seat->ctx);
      Advance(*seat);
      seat->ctx->Frame(options_.dt);
    }
  }

  // True for an empty list as well, so the answer means something only after a successful Start.
  bool AllIn(Phase phase) const {
    return std::all_of(seats_.begin(), seats_.end(), [phase](const auto& s) { return s->phase == phase; });
  }
  // Says that each seat has taken up its match controller, not that a round is running; Pilot
  // tests for that itself.
  bool Fighting() const { return AllIn(Phase::Playing); }
  void InEach(const std::function<void()>& f) {
    for (const auto& seat : seats_) {
      engine::Context::Scope scope(*seat->ctx);
      f();
    }
  }

  // Calls Start itself, so it is not to be combined with a Start from outside. The code is 0 only
  // when every seat got home and the preferences were saved.
  int Run() {
    engine::InstallQuitSignalHandlers();
    if (!Start()) return Finish(1);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    // The limit is in game time, turned into whole frames: 900 s at 1/60 s is about 54000 ticks,
    // however long they take to compute.
    const long maxTicks = static_cast<long>(options_.maxSeconds / options_.dt);
    while (ticks_ < maxTicks && !engine::QuitRequested() && !AllIn(Phase::Done)) {
      // Sleeps until the wall clock has caught up with the game time. When frames run late the
      // moment has already passed and there is no wait, so the client catches up. Without a room
      // server the match runs as fast as it can.
      if (remote_) {
        // The room server keeps real time: so does this client.
        std::this_thread::sleep_until(started + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(Now())));
      }
      Tick();
    }
    // A quit signal also ends the loop early, and then counts as unfinished, just like running out
    // of time.
    const bool allHome = AllIn(Phase::Done);
    if (!allHome) {
      for (const auto& seat : seats_) {
        if (seat->phase == Phase::Done) continue;
        err_ << Prefix(*seat) << "the match did not finish within " << options_.maxSeconds
             << " s of game time; the last log lines:\n";
        for (const std::string& line : seat->logLines) err_ << "  " << line << "\n";
      }
    }
    return Finish(allHome ? 0 : 1);
  }

  // Reached from Run and again from the destructor. The first call empties the seats, so a second
  // one finds nothing to do and returns its code unchanged.
  int Finish(int code) {
    for (auto it = seats_.rbegin(); it != seats_.rend(); ++it) {
      engine::Context::Scope scope(*(*it)->ctx);
      (*it)->ctx->Quit();
      // Asked after Quit, so that anything saved on the way out counts. One player's unsaved
      // preferences turn a finished match into exit code 1.
      if ((*it)->ctx->GetPrefs().HasUnsavedChanges()) {
        err_ << "game: the preferences of this run could not be saved to " << (*it)->ctx->GetPrefs().File()->string()
             << "\n";
        code = 1;
      }
    }
    // The other players' connections to the shared backend end before it does.
    for (std::size_t i = seats_.size(); i-- > 1;) {
      // The index is lowered before use and the loop stops short of 0: three seats give 2, then 1.
      engine::Context::Scope scope(*seats_[i]->ctx);
      content::backend::EmbeddedBackend::StopServing();
    }
    if (!seats_.empty()) {
      engine::Context::Scope scope(*seats_[0]->ctx);
      // The backend was created with the first player's Context current, and it is released under
      // the same one.
      backend_.reset();
      content::backend::EmbeddedBackend::StopServing();
    }
    // The Contexts go here, while the network they are connected to is still held by the job.
    seats_.clear();
    return code;
  }

 private:
  // Multiplied out from the tick count instead of summed, so rounding errors do not build up over
  // a long match.
  double Now() const { return static_cast<double>(ticks_) * static_cast<double>(options_.dt); }

  int Fail(const std::string& why) {
    err_ << "game: " << why << "\n";
    return 1;
  }

  std::string Prefix(const Seat& seat) const {
    return options_.humans > 1 ? "Player " + std::to_string(seat.number) + ": " : std::string();
  }

  // Flushed at once, so progress can be followed while the match runs. The copy kept in the seat
  // has no player prefix.
  void Say(Seat& seat, const std::string& line) {
    out_ << Prefix(seat) << line << "\n" << std::flush;
    seat.printed.push_back(line);
  }

  // Builds one player up to, but not including, its boot. The Context comes first and is made
  // current, since the services and subscriptions below attach to it. Subscribing before the boot
  // means that a sign-in or record arriving during it is not missed.
  std::unique_ptr<Seat> MakeSeat(int index, const fs::path& base) {
    auto seat = std::make_unique<Seat>();
    seat->number = index + 1;
    engine::ContextOptions o;
    // Each player is its own device: its prefs, and so its account, in a folder of its own.
    o.dataDir = index == 0 ? base : base / ("player-" + std::to_string(index + 1));
    o.platform = engine::PlatformFlags::FromName(options_.platform);
    o.platform.isDevelopmentBuild = options_.development;
    // Gives each player a seed of its own: seed 1 with three humans makes 1, 2 and 3.
    o.seed = options_.seed + static_cast<std::uint32_t>(index);
    o.echoLog = options_.verbose;
    o.gameContent = true;
    seat->ctx = std::make_unique<engine::Context>(o);
    engine::Context::Scope scope(*seat->ctx);
    if (const std::string problem = engine::Prefs::WriteProblem(o.dataDir); !problem.empty()) {
      err_ << "game: the data folder " << o.dataDir.string() << " cannot be written (" << problem
           << "); nothing of this run will be kept\n";
    }
    // The listeners below keep this plain pointer. It stays valid when the unique_ptr moves into
    // the list, because the Seat itself does not move.
    Seat* s = seat.get();
    engine::LogSink::Current().AddListener([s](const engine::LogLine& line) {
      // Info lines are dropped so that the few lines kept for a failure are warnings and errors;
      // the oldest goes when the limit is passed.
      if (line.level == engine::LogLevel::Info) return;
      s->logLines.push_back(std::string(engine::LogLevelName(line.level)) + ": " + line.text);
      if (s->logLines.size() > kKeptLogLines) s->logLines.pop_front();
    });

    ConnectBackend(*seat, index);
    ConnectRealtime(*seat, index);

    PlayFabAuthManager::OnAuthSuccess->Subscribe([s](services::backend::LoginResult result) {
      s->signedIn = true;
      s->newPlayer = result.NewlyCreated;
    });
    PlayerRankAndExp::RegisterCallback([s](ExpData exp) {
      s->exp = exp;
      ++s->expUpdates;
    });
    MatchManager::OnStateChanged->Subscribe([this, s](MatchState, MatchState now) {
      // The phase test keeps a Results state seen at any other time from moving the seat.
      if (now == MatchState::Results && s->phase == Phase::Playing) Enter(*s, Phase::Results);
    });
    return seat;
  }

  // Points the current player at the outside server, or at the backend in this process. In the
  // second case the first seat starts it on its own data folder and the others connect to that
  // same one, so index 0 has to come first. A backend that does not start throws instead of making
  // Start return false.
  void ConnectBackend(Seat& seat, int index) {
    if (!options_.backendUrl.empty()) {
      const HttpEndpoint endpoint = ParseHttpUrl(options_.backendUrl);
      services::backend::HttpConnection::Options http;
      http.host = endpoint.host;
      http.port = endpoint.port;
      // The title id is taken from the settings asset when there is one; otherwise the connection
      // keeps its default.
      if (engine::Ref<services::backend::BackendSettings> settings = services::backend::BackendSettings::Instance()) {
        http.titleId = settings->TitleId;
      }
      auto connection = std::make_shared<services::backend::HttpConnection>(http);
      services::backend::BackendClient::Install(connection);
      // The server answers the network monitor's check page and web time too.
      HalvernTools::NetworkSettings& s = HalvernTools::NetworkManager::Settings();
      s.internetCheckUrl = options_.backendUrl + "/check";
      s.timeServiceUrl = options_.backendUrl + "/time";
      s.pingHost = endpoint.host;
      s.pingPort = endpoint.port;
      return;
    }
    if (index == 0) {
      backend_ = std::make_unique<content::backend::EmbeddedBackend>(seat.ctx->Options().dataDir);
      if (!backend_->IsRunning()) throw std::runtime_error("the backend in this process did not start");
    } else {
      backend_->Serve();
    }
  }

  // Runs after ConnectBackend, because the choice of authenticator depends on whether backend_ was
  // made. With a room server only its address is set. Otherwise the players share one in-process
  // network, each with its own latency: index 2 gets 0.03 + 0.02 = 0.05.
  void ConnectRealtime(Seat& seat, int index) {
    if (remote_) {
      RealtimeClient::Settings().Server = options_.realtimeHost;
      RealtimeClient::Settings().Port = options_.realtimePort;
      return;
    }
    if (!network_) {
      services::realtime::InProcessNetwork::Options net;
      // The network runs on game time, so its delays stretch and shrink with the frames instead of
      // following the wall clock.
      net.clock = [this] { return Now(); };
      // Tokens are checked by whoever issued them: the backend in this process, or the outside one
      // through a token check.
      if (backend_) {
        net.server.authenticator = backend_->RealtimeAuthenticator();
      } else {
        tokenCheck_ = std::make_shared<BackendTokenCheck>(options_.backendUrl, engine::LogSink::Current());
        net.server.authenticator = tokenCheck_;
      }
      network_ = std::make_shared<services::realtime::InProcessNetwork>(std::move(net));
      network_->Server().Logs().SetEcho(options_.verbose);
    }
    // Pings differ from player to player, as on phones.
    network_->SetLatency(*seat.ctx, 0.03 + 0.01 * index);
    RealtimeClient::UseNetwork(network_);
  }

  // Phases change only through here, so phaseSince is in step with the phase.
  void Enter(Seat& seat, Phase phase) {
    seat.phase = phase;
    seat.phaseSince = Now();
  }
  double InPhase(const Seat& seat) const { return Now() - seat.phaseSince; }

  // Both the game state and the panel must agree, so a menu that is still loading does not count.
  bool MenuShown() const {
    const engine::Ref<GameManager> game = GameManager::Instance();
    return game && game->GameState() == GameState::MainMenu && JobShown("MainMenuPanel");
  }

  // What the player does this frame, before the frame runs.
  void Advance(Seat& seat) {
    // Takes at most one step per frame. An early return means "not yet", and the same test is made
    // again on the next frame; only the time limit in Run ends a wait that does not come true.
    switch (seat.phase) {
      // Waiting for a first experience record as well means the sign-in line is printed with
      // figures that have arrived.
      case Phase::Booting:
        // The start button needs the realtime login the backend hands out after the sign-in.
        if (!MenuShown() || !seat.signedIn || seat.expUpdates == 0 || PlayFabAuthManager::PhotonToken().empty()) return;
        Say(seat, std::string(seat.newPlayer ? "Signed in as a new player: " : "Signed in again: ") +
                      JobExperienceLine(seat.exp));
        Enter(seat, Phase::InMenu);
        return;
      case Phase::InMenu:
        // The first player opens the room; the others come once it is there, so the first is its master.
        if (&seat != seats_.front().get() && !FirstInRoom()) return;
        if (!JobTap("StartMatchButton")) return;
        Enter(seat, Phase::Matchmaking);
        return;
      case Phase::Matchmaking:
        // Called each frame until a match controller appears, as the map can only be chosen while
        // the room is waiting.
        ChooseMap(seat);
        if (const engine::Ref<MatchManager> hub = MatchManager::Instance()) {
          const engine::Ref<DM_2TeamsBase> controller(
              dynamic_cast<DM_2TeamsBase*>(hub->CurrentMatchController().TryGetObject()));
          // Nothing to follow until the current controller is a two-team one; the seat stays in
          // this phase meanwhile.
          if (!controller) return;
          seat.controller = controller;
          seat.pilot = std::make_unique<ScriptedPlayer>(options_.seed + static_cast<std::uint32_t>(seat.number));
          Seat* s = &seat;
          // Subscribed once per seat, because the phase moves on to Playing in this same step.
          controller->OnResultsFetched->Subscribe([this, s](MatchResultArgs result) { RoundEnded(*s, result); });
          Say(seat, "Match: " + MatchName() + ", " +
                        (controller->GameModeType == ModesData::ModeType::Kills ? "team deathmatch"
                                                                                 : "round deathmatch") +
                        ", " + RosterLine());
          Enter(seat, Phase::Playing);
          seat.matchSince = Now();
        }
        return;
      case Phase::Playing:
        Pilot(seat);
        return;
      case Phase::Results:
        if (InPhase(seat) < kResultsLook) return;
        if (seat.controller) {
          Say(seat, std::string("Result: ") + JobOutcomeWord(seat.controller->CurrentMatchResults().Result) + ", " +
                        std::to_string(seat.controller->MyTeamPoints) + "-" +
                        std::to_string(seat.controller->EnemyTeamPoints));
        }
        // Taken before going home, so the menu's own reading of the record counts as new, while
        // records that came during the results do not.
        seat.expUpdatesAtHome = seat.expUpdates;
        GoHome();
        Enter(seat, Phase::Leaving);
        return;
      case Phase::Leaving:
        if (!MenuShown()) return;
        if (!seat.readBack) {
          // The record as the backend has it now, the posted result in it: read with the inventory, as the menu
          // reads it. It is printed when the first record since the results comes, this one or the menu's own.
          seat.readBack = true;
          seat.readBackSince = Now();
          if (GameDataManager::IsInitialized()) GameDataManager::Instance()->GetInventoryData();
        }
        // Goes on at the first new record or after kExperienceWait. In the second case the last
        // known figures are printed and the seat still finishes, so a slow record does not fail
        // the match.
        if (seat.expUpdates == seat.expUpdatesAtHome && Now() - seat.readBackSince < kExperienceWait) return;
        Say(seat, "After the match: " + JobExperienceLine(seat.exp));
        Enter(seat, Phase::Done);
        return;
      case Phase::Done:
        return;
    }
  }

  // Called while another player's Context is current. The Scope switches to the first player's for
  // this one question and gives the caller's back on return.
  bool FirstInRoom() {
    engine::Context::Scope scope(*seats_.front()->ctx);
    return RealtimeClient::InRoom();
  }

  // The master turns the map arrows until the wanted map shows; the others follow its choice.
  void ChooseMap(Seat& seat) {
    // Once settled, the map is left alone for the rest of the wait.
    if (seat.mapChecked || !RealtimeClient::InRoom()) return;
    if (!MapSelectionManager::IsInitialized()) return;
    const engine::Ref<MapDataContainer> current = *MapSelectionManager::Instance()->curruntMapDataContainer;
    if (current && current->mapID == mapId_) {
      seat.mapChecked = true;
      return;
    }
    // Players who are not master keep comparing each frame until the master's choice reaches them,
    // without pressing anything.
    if (!RealtimeClient::IsMasterClient()) return;
    const int maps = static_cast<int>(MapSelectionManager::Instance()->mapDataContainers.size());
    // One tap per map is a full turn of the list. If the wanted map has not shown by then, the
    // match goes ahead on the one displayed.
    if (seat.arrowTaps >= maps) {
      seat.mapChecked = true;
      return;
    }
    // Only a tap that landed is counted, so frames before the arrow is shown do not use up the
    // turn.
    if (JobTap("RightArrow")) ++seat.arrowTaps;
  }

  std::string MatchName() const {
    const engine::Ref<MapDataContainer> map = MapSelectionManager::IsInitialized()
                                                  ? *MapSelectionManager::Instance()->curruntMapDataContainer
                                                  : engine::Ref<MapDataContainer>();
    return map ? map->mapName : std::string("?");
  }

  // Entries that are PhotonPlayerData count as humans and the rest as bots, as in "1 human and 5
  // bots".
  static std::string RosterLine() {
    int humans = 0;
    int bots = 0;
    for (const auto& entry : *TeamsRoomWithAIHandler::Entries) {
      if (dynamic_cast<const PhotonPlayerData*>(entry.get()) != nullptr) {
        ++humans;
      } else {
        ++bots;
      }
    }
    return std::to_string(humans) + (humans == 1 ? " human and " : " humans and ") + std::to_string(bots) +
           (bots == 1 ? " bot" : " bots");
  }

  // Runs from the controller's result event. The points are the running score seen from this
  // player's side, and the time is counted from when the seat took up the match.
  void RoundEnded(Seat& seat, const MatchResultArgs& result) {
    if (!seat.controller) return;
    Say(seat, "Round " + std::to_string(*seat.controller->Round) + ": " + JobOutcomeWord(result.RoundResult) +
                  ", " + std::to_string(seat.controller->MyTeamPoints) + "-" +
                  std::to_string(seat.controller->EnemyTeamPoints) + " at " + JobClock(Now() - seat.matchSince));
  }

  // Drives at most one character per frame: the first profile that is no bot, can be controlled
  // and has a player object. Outside a running round no input is given.
  void Pilot(Seat& seat) {
    if (!seat.pilot) return;
    const engine::Ref<MatchManager> hub = MatchManager::Instance();
    if (!hub || hub->GetState() != MatchState::RoundRunning) return;
    for (const MatchManager::ProfilePtr& profile : *hub->Players) {
      if (!profile || profile->IsBot() || !profile->IsControllable()) continue;
      const engine::Ref<PlayerTeamController> team = profile->GetPlayer();
      if (!team) continue;
      if (const engine::Ref<PlayerController> character = team->GetComponent<PlayerController>()) {
        seat.pilot->Drive(*character, engine::Time::time());
      }
      return;
    }
  }

  // Home from the results: the screen's home button where one is shown, else its event, as a tap on it raises.
  static void GoHome() {
    // Only the first active home button is pressed, so the event is raised once; the direct call
    // below is for when none is found.
    for (const engine::Ref<UIBtnEvent_Game_Results_HomeButton>& home :
         engine::FindObjectsOfType<UIBtnEvent_Game_Results_HomeButton>()) {
      const engine::Ref<engine::Button> button = home->GetComponent<engine::Button>();
      if (button && home->gameObject().activeInHierarchy()) {
        button->onClick.Invoke();
        return;
      }
    }
    UIEvents::Game_Results_HomeButton->Invoke();
  }

  // Held by reference, so the caller's options and streams must outlive the job.
  const GameOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  const bool remote_;
  const std::string mapId_;
  long ticks_ = 0;
  // Declared before the seats: the players close their connections before the network goes.
  std::shared_ptr<services::realtime::InProcessNetwork> network_;
  std::shared_ptr<BackendTokenCheck> tokenCheck_;
  // Null when an outside backend is used; ConnectRealtime tells the two cases apart by it.
  std::unique_ptr<content::backend::EmbeddedBackend> backend_;
  std::vector<std::unique_ptr<Seat>> seats_;
};

// Only stores the settings; players and services are made by Start or Play.
HeadlessMatch::HeadlessMatch(const GameOptions& options, std::ostream& out, std::ostream& err)
    : job_(std::make_unique<Job>(options, out, err)) {}
// Ends the match for callers who drive it by Start and Tick. After Play the seats are already gone
// and this does nothing more.
HeadlessMatch::~HeadlessMatch() { job_->Finish(0); }
bool HeadlessMatch::Start() { return job_->Start(); }
void HeadlessMatch::Tick() { job_->Tick(); }
bool HeadlessMatch::Fighting() const { return job_->Fighting(); }
void HeadlessMatch::InEach(const std::function<void()>& f) { job_->InEach(f); }

int HeadlessMatch::Play() { return job_->Run(); }

// The result is fixed before `match` is destroyed, and by then Play has already closed everything
// down.
int RunMatchJob(const GameOptions& options, std::ostream& out, std::ostream& err) {
  HeadlessMatch match(options, out, err);
  return match.Play();
}
