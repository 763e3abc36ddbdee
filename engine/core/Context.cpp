/*
 * Holds one engine instance and drives its frames. Current() gives the Context bound to the
 * calling thread, and a Scope swaps it, along with the log and random generator, for the length of
 * a block. Construction sets up prefs and the world, then runs the registrars; Boot loads the
 * first scene, and Frame runs queued answers, input, fixed steps, updates, end-of-frame work and
 * deletions in that order. Per-Context values sit in slots indexed by process-wide ids.
 */
#include "engine/core/Context.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "engine/core/Guard.h"
#include "engine/core/detail/World.h"

namespace engine {

namespace {

thread_local Context* current = nullptr;

void Bind(Context* ctx) {
  current = ctx;
  LogSink::Bind(ctx != nullptr ? &ctx->Logs() : nullptr);
  Random::Bind(ctx != nullptr ? &ctx->Rng() : nullptr);
}

struct Registrar {
  std::function<void(Context&)> run;
  RegistrarKind kind;
};

// Registered once per process at static init; only read afterwards.
std::vector<Registrar>& RegistrarList() {
  // A function-local static is built on the first call, so registrars in other source files can
  // add themselves during static init in any order.
  static std::vector<Registrar> list;
  return list;
}

constexpr double kTimeEpsilon = 1e-6;

}  // namespace

namespace detail {

int NewPerContextId() {
  static std::atomic<int> next{0};
  return next.fetch_add(1);
}

PerContextSlot* FindPerContextSlot(int id) {
  Context& c = Context::Current();
  if (id < 0 || static_cast<std::size_t>(id) >= c.slots_.size()) return nullptr;
  return c.slots_[static_cast<std::size_t>(id)].get();
}

PerContextSlot& InstallPerContextSlot(int id, std::unique_ptr<PerContextSlot> slot) {
  Context& c = Context::Current();
  const auto index = static_cast<std::size_t>(id);
  if (index >= c.slots_.size()) c.slots_.resize(index + 1);
  // A factory may have made the same value already while running.
  if (!c.slots_[index]) {
    c.slots_[index] = std::move(slot);
    // A value made inside another's factory is installed before it, so the reversed order in
    // ~Context destroys the dependent value first.
    c.slotOrder_.push_back(id);
  }
  return *c.slots_[index];
}

}  // namespace detail

void ContextRegistrars::Add(std::function<void(Context&)> registrar, RegistrarKind kind) {
  RegistrarList().push_back({std::move(registrar), kind});
}

void ContextRegistrars::RunAll(Context& ctx) {
  Context::Scope scope(ctx);
  for (const Registrar& registrar : RegistrarList()) {
    if (registrar.kind == RegistrarKind::GameContent && !ctx.Options().gameContent) continue;
    Guard([&] { registrar.run(ctx); });
  }}

Context::Context(ContextOptions options) : options_(std::move(options)), rng_(static_cast<int>(options_.seed)) {
  logs_.SetEcho(options_.echoLog);
  prefs_ = options_.dataDir.empty() ? std::make_unique<Prefs>() : std::make_unique<Prefs>(Prefs::FileIn(options_.dataDir));
  world_ = std::make_unique<detail::World>(*this);
  // A Context becomes current by itself only when the thread has none; a later one needs a Scope.
  if (current == nullptr) Bind(this);
  ContextRegistrars::RunAll(*this);
}

Context::~Context() {
  {
    // Teardown code and slot destructors can call Current(), so this Context is made current;
    // hooks_ and the other members still exist for them.
    Scope scope(*this);
    world_->Shutdown();
    world_.reset();
    for (auto it = slotOrder_.rbegin(); it != slotOrder_.rend(); ++it) {
      slots_[static_cast<std::size_t>(*it)].reset();
    }
    slots_.clear();
  }
  if (current == this) Bind(nullptr);
}

Context& Context::Current() {
  if (current == nullptr) throw std::logic_error("No engine Context is current on this thread");
  return *current;
}

Context* Context::TryCurrent() { return current; }

Context::Scope::Scope(Context& ctx) : previous_(current), switched_(current != &ctx) {
  if (switched_) Bind(&ctx);
}

Context::Scope::~Scope() {
  if (switched_) Bind(previous_);
}

void Context::Boot(int firstBuildIndex) {
  Scope scope(*this);
  world_->LoadSceneNow(firstBuildIndex, LoadSceneMode::Single);
}

void Context::Frame(float dt) {
  if (frameDepth_ > 0) throw std::logic_error("Context::Frame called from inside a frame");
  Scope scope(*this);
  struct Depth {
    int& d;
    explicit Depth(int& v) : d(v) { ++d; }
    ~Depth() { --d; }
  };
  std::optional<Depth> depth(std::in_place, frameDepth_);
  detail::World& w = *world_;

  if (!std::isfinite(dt) || dt < 0) dt = 0;
  ++time_.frameCount;
  time_.unscaledDeltaTime = dt;
  // A dt of 0.5 with a maximum of 0.1 and timeScale 2 gives 0.2 here, while unscaledDeltaTime
  // stays 0.5.
  time_.deltaTime = std::min(dt, time_.maximumDeltaTime) * time_.timeScale;

  // 1. answers from services and other threads
  dispatcher_.Drain();
  // 2.
  hooks_.Run(FramePhase::Input);
  // 3.
  w.StartPoint();
  RunFixedSteps();
  // 4.
  w.StartPoint();
  w.RunPass(&Behaviour::Update);
  w.routines.RunFramePass();
  w.RunInvokes();
  hooks_.Run(FramePhase::Update);
  // 5.
  w.StartPoint();
  w.RunPass(&Behaviour::LateUpdate);
  hooks_.Run(FramePhase::LateUpdate);
  // 6.
  w.routines.RunEndOfFramePass();
  hooks_.Run(FramePhase::EndOfFrame);
  w.ProcessSceneRequests();
  w.ProcessDestroys();

  // Time moves on only now, so the passes above saw the frame's start time, and RunFixedSteps adds
  // deltaTime itself to find its target.
  time_.time += time_.deltaTime;
  time_.unscaledTime += time_.unscaledDeltaTime;
  clock_.Advance(dt);
  depth.reset();
  w.FreeGraveyard();
}

void Context::RunFixedSteps() {
  detail::World& w = *world_;
  const double step = time_.fixedDeltaTime;
  const double target = time_.time + time_.deltaTime;
  const int maxSteps = std::max(1, static_cast<int>(time_.maximumDeltaTime / step + kTimeEpsilon));
  int steps = 0;
  // Whole steps run and the rest waits: from 0 with deltaTime 0.05 and step 0.02, two steps bring
  // fixedTime to 0.04 and 0.01 is left for the next frame. The epsilon keeps rounding from losing
  // a step that is just due.
  while (time_.fixedTime + step <= target + kTimeEpsilon) {
    if (steps == maxSteps) {
      // A long hitch: drop the backlog rather than spiral.
      time_.fixedTime = std::max(time_.fixedTime, target - step);
      break;
    }
    // Frame has already run the start point for the first step.
    if (steps > 0) w.StartPoint();
    time_.inFixedStep = true;
    hooks_.Run(FramePhase::FixedMotors);
    w.RunPass(&Behaviour::FixedUpdate);
    hooks_.Run(FramePhase::FixedSimulate);
    hooks_.Run(FramePhase::FixedTriggers);
    w.routines.RunFixedPass();
    time_.inFixedStep = false;
    time_.fixedTime += step;
    ++steps;
  }
}

void Context::SendApplicationFocus(bool hasFocus) {
  Scope scope(*this);
  focused_ = hasFocus;
  world_->ForEachLive(true, [&](Behaviour& b) { b.OnApplicationFocus(hasFocus); });
}

void Context::SendApplicationPause(bool paused) {
  Scope scope(*this);
  world_->ForEachLive(true, [&](Behaviour& b) { b.OnApplicationPause(paused); });
}

void Context::Quit() {
  if (quitting_) return;
  Scope scope(*this);
  // Handlers come before the save so that prefs they change are written too.
  world_->ForEachLive(false, [](Behaviour& b) { b.OnApplicationQuit(); });
  // Quit handlers often save already; a second write of the same prefs would only repeat its outcome.
  prefs_->SaveNewChanges();
  quitting_ = true;
}

void Context::KeepObject(std::unique_ptr<Object> obj) { world_->KeepLoose(std::move(obj)); }

}  // namespace engine
