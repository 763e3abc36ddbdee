#include "apps/game/GameRun.h"

#include <filesystem>
#include <string>
#include <string_view>

#include "app/boot/GameManager.h"
#include "app/boot/GameState.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Prefs.h"
#include "engine/core/QuitSignals.h"

int RunGame(const GameOptions& opts, const GameServices& services) {
  engine::ContextOptions ctxOptions;
  ctxOptions.dataDir = opts.dataDir.empty() ? engine::Prefs::DefaultDataDir() : std::filesystem::path(opts.dataDir);
  ctxOptions.platform = engine::PlatformFlags::FromName(opts.platform);
  ctxOptions.platform.isDevelopmentBuild = opts.development;
  ctxOptions.gameContent = true;

  engine::Context ctx(ctxOptions);
  engine::Context::Scope scope(ctx);
  // Said now, not first at quit when the run's choices are already lost.
  if (const std::string problem = engine::Prefs::WriteProblem(ctxOptions.dataDir); !problem.empty()) {
    engine::Log::Error("The data folder {0} cannot be written ({1}); nothing of this run will be kept",
                       ctxOptions.dataDir.string(), problem);
  }
  engine::InstallQuitSignalHandlers();
  const std::shared_ptr<void> running = services ? services(ctxOptions.dataDir) : nullptr;
  // The boot scene; its managers load the rest.
  ctx.Boot(0);
  int frame = 0;
  for (; frame < opts.frames && !engine::QuitRequested(); ++frame) {
    ctx.Frame(opts.dt);
  }
  ctx.Quit();
  const engine::Ref<GameManager> game = GameManager::Instance();
  engine::Log::Info("Stopped after {0} frames in the game state {1}", frame,
                    game ? GameStateName(game->GameState()) : std::string_view("none"));
  if (ctx.GetPrefs().HasUnsavedChanges()) {
    engine::Log::Error("The preferences of this run could not be saved to {0}", ctx.GetPrefs().File()->string());
    return 1;
  }
  return 0;
}
