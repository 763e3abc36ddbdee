#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Dispatcher.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Log.h"
#include "engine/core/PerContext.h"
#include "engine/core/Platform.h"
#include "engine/core/Prefs.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"

namespace engine {

namespace detail {
class World;
}

struct ContextOptions {
  std::filesystem::path dataDir;  // empty: prefs in memory
  PlatformFlags platform;
  std::uint32_t seed = 1;
  bool echoLog = true;
  // The game's own templates, settings assets, scenes and layers join only when asked for: without them a test
  // finds its own assets where the game's would otherwise come first.
  bool gameContent = false;
};

// One running copy of the game: scenes and objects, clocks, assets, templates, prefs, log, dispatcher, random
// state and every PerContext value. Several may live on one thread, stepped in turn.
class Context {
 public:
  explicit Context(ContextOptions options = {});
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // Throws std::logic_error when no Context is current on this thread.
  static Context& Current();
  static Context* TryCurrent();

  // Makes a Context current (with its log sink and random state) for a block; scopes nest.
  class Scope {
   public:
    explicit Scope(Context& ctx);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Context* previous_;
    bool switched_;
  };

  LogSink& Logs() { return logs_; }
  Prefs& GetPrefs() { return *prefs_; }
  Dispatcher& GetDispatcher() { return dispatcher_; }
  PlatformFlags& Platform() { return options_.platform; }
  RandomState& Rng() { return rng_; }
  FrameHooks& Hooks() { return hooks_; }
  TestClock& Clock() { return clock_; }
  const ContextOptions& Options() const { return options_; }

  // Loads the build list's scene at once (not at the end of a frame), as the application does at start.
  void Boot(int firstBuildIndex = 0);
  // One frame: dispatcher; input; fixed steps (motors, FixedUpdate, rigid bodies, triggers, fixed-step
  // routines); Update, routines, invokes, Update hooks; LateUpdate, late hooks; end-of-frame routines and hooks;
  // scene loads and unloads; deferred destroys; then time advances. `dt` is the real length of the frame.
  void Frame(float dt);
  int FrameDepth() const { return frameDepth_; }

  // Application notices, delivered to active and enabled behaviours in the order rule.
  void SendApplicationFocus(bool hasFocus);
  void SendApplicationPause(bool paused);
  // OnApplicationQuit to every behaviour, prefs changed since their last save saved, then IsQuitting(). Later calls
  // do nothing.
  void Quit();
  bool IsQuitting() const { return quitting_; }
  bool IsFocused() const { return focused_; }

  // Holds an object made at run time outside every scene and registry (a material, a clip) until the Context ends.
  template<class T>
  Ref<T> Keep(std::unique_ptr<T> obj) {
    Ref<T> ref(obj.get());
    KeepObject(std::move(obj));
    return ref;
  }

  detail::World& World() { return *world_; }
  detail::TimeState& TimeValues() { return time_; }

 private:
  friend detail::PerContextSlot* detail::FindPerContextSlot(int id);
  friend detail::PerContextSlot& detail::InstallPerContextSlot(int id, std::unique_ptr<detail::PerContextSlot> slot);

  void KeepObject(std::unique_ptr<Object> obj);
  void RunFixedSteps();

  ContextOptions options_;
  LogSink logs_;
  std::unique_ptr<Prefs> prefs_;
  Dispatcher dispatcher_;
  RandomState rng_;
  FrameHooks hooks_;
  TestClock clock_;
  detail::TimeState time_;
  bool quitting_ = false;
  bool focused_ = true;
  int frameDepth_ = 0;
  // Declared before world_ so they are destroyed after every object.
  std::vector<std::unique_ptr<detail::PerContextSlot>> slots_;
  std::vector<int> slotOrder_;
  std::unique_ptr<detail::World> world_;
};

// Who a registrar serves: the engine's (frame hooks) run for every Context, the game content's (templates, assets,
// scenes) for a Context whose options ask for the game content.
enum class RegistrarKind { Engine, GameContent };

// Functions a new Context runs once it is set up, in the order they were added: engine and content libraries add
// them at static init. (The object file holding the registrar must be linked in.)
class ContextRegistrars {
 public:
  static void Add(std::function<void(Context&)> registrar, RegistrarKind kind = RegistrarKind::Engine);
  static void RunAll(Context& ctx);
};

struct AutoRegistrar {
  explicit AutoRegistrar(std::function<void(Context&)> registrar) { ContextRegistrars::Add(std::move(registrar)); }
  AutoRegistrar(RegistrarKind kind, std::function<void(Context&)> registrar) {
    ContextRegistrars::Add(std::move(registrar), kind);
  }
};

}  // namespace engine
