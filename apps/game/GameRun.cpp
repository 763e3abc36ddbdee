#include "apps/game/GameRun.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "app/boot/GameManager.h"
#include "app/boot/GameState.h"
#include "apps/game/MatchJob.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Prefs.h"
#include "engine/core/QuitSignals.h"
#include "engine/window/Window.h"

int RunGame(const GameOptions& opts, const GameServices& services) {
  return RunGame(opts, services, std::cout, std::cerr);
}

int RunGame(const GameOptions& opts, const GameServices& services, std::ostream& out, std::ostream& err) {
  const bool wantsWindow =
      opts.display == GameDisplay::Window || (opts.display == GameDisplay::Auto && engine::Window::DisplayNamed());
  if (!wantsWindow && !opts.framesGiven) return RunMatchJob(opts, out, err);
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
  // Before the boot, so that the canvases are laid out for the window's size from the start.
  std::unique_ptr<engine::Window> window;
  if (wantsWindow) {
    window = engine::Window::Open(ctx);
    if (!window && opts.display == GameDisplay::Window) {
      engine::Log::Error("No window could be opened; --headless runs without one");
      return 1;
    }
  }
  // The boot scene; its managers load the rest.
  ctx.Boot(0);
  int frame = 0;
  if (window) {
    // Real time, one frame at most every 1/60 s (the swap may wait for the display too); a long stall counts as a
    // tenth of a second, so the fixed steps do not pile up.
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::microseconds kFrame(16'667);
    Clock::time_point last = Clock::now();
    for (; !window->closeRequested() && !engine::QuitRequested() && (!opts.framesGiven || frame < opts.frames);
         ++frame) {
      std::this_thread::sleep_until(last + kFrame);
      const Clock::time_point now = Clock::now();
      const float dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0001f, 0.1f);
      last = now;
      ctx.Frame(dt);
    }
  } else {
    for (; frame < opts.frames && !engine::QuitRequested(); ++frame) {
      ctx.Frame(opts.dt);
    }
  }
  window.reset();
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
