#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/boot/GameManager.h"
#include "app/scenes/SceneType.h"
#include "app/scenes/ScenesDataScriptables.h"
#include "app/scenes/ScenesLoaderManager.h"
#include "combat/match/DamageArgs.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/player/PlayerController.h"
#include "content/arena/ArenaScene.h"
#include "content/backend/EmbeddedBackend.h"
#include "engine/core/Context.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/net/testing/LoopbackHttpServer.h"
#include "tests/combat/match/TestMatchController.h"
#include "tests/content/ArenaCharacters.h"
#include "tests/content/OfflineNetwork.h"
#include "tests/support/CurrentContext.h"
#include "tests/support/ScriptedInputController.h"
#include "toolkit/net/NetworkManager.h"

namespace arena_support {

using RoundEnd = TestMatchController::RoundEnd;

struct ArenaScenarioOptions {
  std::uint32_t seed = 7;
  int fightersPerTeam = 2;
  float roundSeconds = 60.0f;
  // Fighter 0 is the local player (fed by its bot all the same), so the camera and the HUD have someone to follow.
  bool localPlayer = true;
  // Blocks on the network workers before every frame, so that their answers land on the same frame in every run.
  bool settleNetworkEachFrame = true;
};

struct KillRecord {
  int frame = 0;
  int victim = -1;
  // -1 when the kill names no fighter.
  int shooter = -1;
  bool operator==(const KillRecord&) const = default;
};

struct FighterPose {
  engine::Vector3 position;
  engine::Quaternion rotation;
  // Exact: a replay must land on the same bits.
  bool operator==(const FighterPose& o) const {
    return position.x == o.position.x && position.y == o.position.y && position.z == o.position.z &&
           rotation.x == o.rotation.x && rotation.y == o.rotation.y && rotation.z == o.rotation.z &&
           rotation.w == o.rotation.w;
  }
};

// One copy of the game booted through its start-up scenes to the main menu, the arena loaded as its gameplay
// scene, and two sides of bots fighting timed rounds refereed by the test controller (shooting only while a round
// runs, the other side's bullets hitting the local side). Every call runs inside the
// scenario's own Context, so several scenarios may be stepped in turn on one thread.
class ArenaScenario {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  explicit ArenaScenario(ArenaScenarioOptions options = {}) : options_(options), ctx_(ContextOptionsFor(options)) {}

  ~ArenaScenario() {
    engine::testing::WaitForNetworkIdle(ctx_);
    engine::Context::Scope scope(ctx_);
    backend_.reset();
  }

  ArenaScenario(const ArenaScenario&) = delete;
  ArenaScenario& operator=(const ArenaScenario&) = delete;

  // Boot scene to main menu, then the arena through the scene loader; the hub gets the round controller and the
  // fighters are spawned and placed. Throws when a step does not arrive.
  void Boot() {
    engine::Context::Scope scope(ctx_);
    // The game's backend in process, as the game has it, so that the start-up signs in; the monitor stays offline.
    backend_ = std::make_unique<content::backend::EmbeddedBackend>(std::filesystem::path());
    UseOfflineNetwork();
    HalvernTools::NetworkManager::Settings().checkIntervalMs = 3'600'000;
    const int level = AddArenaToSceneTable();
    ctx_.Boot(0);
    FramesUntil("the main menu", [] {
      return GameManager::IsInitialized() && GameManager::Instance()->GameState() == GameState::MainMenu;
    });
    if (!ScenesLoaderManager::Instance()->LoadGamePlaySceneAsync(level)) {
      throw std::runtime_error("ArenaScenario: the scene loader refused the arena");
    }
    FramesUntil("the arena",
                [] { return engine::SceneManager::GetSceneByPath(content::arena::kArenaScene).isLoaded(); });
    // New characters belong to the fight's scene, as the modes make it active.
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByPath(content::arena::kArenaScene));

    hub_ = engine::FindObjectOfType<MatchManager>(true);
    if (!hub_) throw std::runtime_error("ArenaScenario: the arena has no match hub");
    round_ = DriveSceneHub(*hub_, [](TestMatchController& c) {
      c.ShootOnlyWhileRoundRuns = true;
      c.EnemyBulletsHitLocalSide = true;
    });
    hub_->SetState(MatchState::PreRoundStart);

    SpawnFighters();
    round_->PrepareRound();
    Frame();
  }

  // PreRoundStart (everyone back on the spawn pose), then the round and its timer.
  void StartRound() {
    engine::Context::Scope scope(ctx_);
    round_->PrepareRound();
    Frame();
    round_->StartRound(options_.roundSeconds);
  }

  void Frame() {
    engine::Context::Scope scope(ctx_);
    if (options_.settleNetworkEachFrame) engine::testing::WaitForNetworkIdle(ctx_);
    ctx_.Frame(kFrame);
  }

  // Until one side is out or the timer ends; a bound past the timer guards against a round that never ends.
  RoundEnd RunRound() {
    const int bound = static_cast<int>(std::ceil((options_.roundSeconds + 5.0f) / kFrame));
    for (int i = 0; i < bound && round_->End() == RoundEnd::None; ++i) Frame();
    return round_->End();
  }

  // Off, the bots stand still and never shoot.
  void SetBotsEnabled(bool enabled) {
    engine::Context::Scope scope(ctx_);
    for (const engine::Ref<PlayerController>& p : *roster_) {
      if (engine::Ref<ScriptedInputController> feeder = p ? p->GetComponent<ScriptedInputController>() : nullptr) {
        feeder->SetEnabled(enabled);
      }
    }
  }

  engine::Context& Context() { return ctx_; }
  const ArenaScenarioOptions& Options() const { return options_; }
  engine::Ref<MatchManager> Hub() const { return hub_; }
  engine::Ref<TestMatchController> Round() const { return round_; }
  const std::vector<engine::Ref<PlayerController>>& Fighters() const { return *roster_; }
  const std::vector<KillRecord>& KillLog() const { return kills_; }
  int TeamOf(int fighter) const { return round_->Fighters.at(static_cast<std::size_t>(fighter)).team; }
  engine::Ref<ScriptedInputController> Feeder(int fighter) const {
    return (*roster_).at(static_cast<std::size_t>(fighter))->GetComponent<ScriptedInputController>();
  }
  bool IsDead(int fighter) const {
    engine::Context::Scope scope(ctx_);
    return (*roster_).at(static_cast<std::size_t>(fighter))->GetComponent<HealthControllerFramework>()->IsDead();
  }

  std::vector<FighterPose> Poses() const {
    engine::Context::Scope scope(ctx_);
    std::vector<FighterPose> poses;
    for (const engine::Ref<PlayerController>& p : *roster_) {
      FighterPose pose;
      if (p) {
        pose.position = p->transform().position();
        pose.rotation = p->transform().rotation();
      } else {
        pose.position = engine::Vector3(NAN, NAN, NAN);
      }
      poses.push_back(pose);
    }
    return poses;
  }
  std::vector<FighterPose> SpawnPoses() const {
    std::vector<FighterPose> poses;
    for (const TestMatchController::Fighter& f : round_->Fighters) poses.push_back({f.spawnPosition, f.spawnRotation});
    return poses;
  }

 private:
  static engine::ContextOptions ContextOptionsFor(const ArenaScenarioOptions& options) {
    engine::ContextOptions o = test_support::WithGameContent();
    o.seed = options.seed;
    return o;
  }

  template<class Done>
  void FramesUntil(const char* what, Done done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && !done(); ++i) Frame();
    if (!done()) throw std::runtime_error(std::string("ArenaScenario: never reached ") + what);
  }

  // The arena joins the build and the scene table as the gameplay level, unless the table lists it already.
  static int AddArenaToSceneTable() {
    engine::Ref<ScenesDataScriptables> table = ScenesDataScriptables::Instance();
    for (std::size_t i = 0; i < table->gamePlayScenes.size(); ++i) {
      if (table->gamePlayScenes[i].m_Scene.ScenePath() == content::arena::kArenaScene) return static_cast<int>(i);
    }
    SceneData row;
    row.m_Scene = SceneReference(std::string(content::arena::kArenaScene));
    row.buildIndex = engine::SceneManager::AddToBuild(std::string(content::arena::kArenaScene),
                                                      content::arena::BuildArenaScene);
    row.sceneType = SceneType::GamePlay;
    table->scene.push_back(row);
    table->OnAfterDeserialize();
    return static_cast<int>(table->gamePlayScenes.size()) - 1;
  }

  // The arena's own spawn poses first; more fighters stand in rows behind them, four abreast.
  static FighterPose SpawnPose(int team, int index) {
    const std::vector<engine::Ref<engine::Transform>> points = content::arena::SpawnPoints(team);
    if (index < static_cast<int>(points.size())) {
      return {points[static_cast<std::size_t>(index)]->position(), points[static_cast<std::size_t>(index)]->rotation()};
    }
    const float side = team == 1 ? -1.0f : 1.0f;
    const float column = static_cast<float>(index % 4);
    const float row = static_cast<float>(index / 4);
    return {engine::Vector3(side * (10.0f - 4.0f * column), 0.0f, side * (10.0f - 2.5f * row)),
            engine::Quaternion::Euler(0.0f, team == 1 ? 0.0f : 180.0f, 0.0f)};
  }

  void SpawnFighters() {
    std::vector<engine::Ref<PlayerController>>& roster = *roster_;
    for (int index = 0; index < options_.fightersPerTeam; ++index) {
      for (int team = 1; team <= 2; ++team) {
        const FighterPose pose = SpawnPose(team, index);
        engine::Ref<PlayerController> player = SpawnArenaCharacter(team, pose.position, pose.rotation, true);
        const bool local = options_.localPlayer && roster.empty();
        player->PlayerSharedData()->IsBot(!local);
        player->PlayerSharedData()->Name(local ? std::string("Player") : "Bot " + std::to_string(roster.size()));
        engine::Ref<ScriptedInputController> feeder = player->gameObject().AddComponent<ScriptedInputController>();
        feeder->Player = player;
        feeder->Seed = options_.seed * 7919u + static_cast<std::uint32_t>(roster.size()) * 104729u + 1u;
        feeder->Fighters = roster_;
        const int fighter = static_cast<int>(roster.size());
        player->GetComponent<PlayerTeamController>()->OnPlayerKilled.Subscribe(
            [this, fighter](DamageArgs args) { RecordKill(fighter, args); });
        roster.push_back(player);
        round_->Register({player, team, pose.position, pose.rotation});
      }
    }
  }

  void RecordKill(int victim, const DamageArgs& args) {
    KillRecord record;
    record.frame = engine::Time::frameCount();
    record.victim = victim;
    for (std::size_t i = 0; i < roster_->size(); ++i) {
      if (!args.Shooter.IsNull() && (*roster_)[i] == args.Shooter) record.shooter = static_cast<int>(i);
    }
    kills_.push_back(record);
  }

  ArenaScenarioOptions options_;
  // Mutable: reading the fight still needs its Context current.
  mutable engine::Context ctx_;
  std::unique_ptr<content::backend::EmbeddedBackend> backend_;
  engine::Ref<MatchManager> hub_;
  engine::Ref<TestMatchController> round_;
  std::shared_ptr<std::vector<engine::Ref<PlayerController>>> roster_ =
      std::make_shared<std::vector<engine::Ref<PlayerController>>>();
  std::vector<KillRecord> kills_;
};

}  // namespace arena_support
