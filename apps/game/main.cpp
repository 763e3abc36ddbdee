// The game client, headless: boots one Context on the boot scene and steps it at a fixed frame time.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "app/GameManager.h"
#include "app/GameState.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Prefs.h"
#include "engine/core/QuitSignals.h"

namespace {

struct Options {
  int frames = 600;
  float dt = 1.0f / 60.0f;
  std::string dataDir;
  std::string platform = "linux";
  bool development = false;
};

int Run(const Options& opts) {
  engine::ContextOptions ctxOptions;
  ctxOptions.dataDir = opts.dataDir.empty() ? engine::Prefs::DefaultDataDir() : std::filesystem::path(opts.dataDir);
  ctxOptions.platform = engine::PlatformFlags::FromName(opts.platform);
  ctxOptions.platform.isDevelopmentBuild = opts.development;

  engine::Context ctx(ctxOptions);
  engine::Context::Scope scope(ctx);
  engine::InstallQuitSignalHandlers();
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
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options opts;
  CLI::App app{"Arena shooter game client (headless)"};
  app.add_option("--frames", opts.frames, "Frames to run before quitting")->check(CLI::NonNegativeNumber);
  app.add_option("--dt", opts.dt, "Frame time in seconds")->check(CLI::Range(0.0001f, 1.0f));
  app.add_option("--data-dir", opts.dataDir, "Folder for preferences (default: the user's data folder)");
  app.add_option("--platform", opts.platform, "Platform flags: linux, android or ios");
  app.add_flag("--development", opts.development, "Development build flags (debug menu gesture)");
  CLI11_PARSE(app, argc, argv);
  try {
    return Run(opts);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "game: %s\n", e.what());
    return 1;
  }
}
