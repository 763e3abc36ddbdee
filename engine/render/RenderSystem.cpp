/*
 * Keeps lists of cameras, particle systems and trails, and steps the last two every frame. The
 * constructor hooks StepParticles into the Update phase and StepTrails into LateUpdate, and the
 * destructor takes both hooks out. The lists hold references that can die while listed, so dead
 * ones are erased whenever a list is read or stepped.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/core/PerContext.h"
#include "engine/core/RefList.h"
#include "engine/core/Time.h"
#include "engine/core/Guard.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {
PerContext<RenderSystem> systems;
}  // namespace

// The Context is remembered so that the destructor removes the hooks from the same one, whichever
// is current by then.
RenderSystem::RenderSystem() : context_(&Context::Current()) {
  // Particles after the animator (same phase); trails once everything, late tweens included, has moved.
  particleHook_ = context_->Hooks().Add(FramePhase::Update, "particles", [this] { StepParticles(); }, 20);
  trailHook_ = context_->Hooks().Add(FramePhase::LateUpdate, "trails", [this] { StepTrails(); }, 100);
}

RenderSystem::~RenderSystem() {
  // The hook callbacks capture this, so they must be gone before the object is.
  context_->Hooks().Remove(particleHook_);
  context_->Hooks().Remove(trailHook_);
}

RenderSystem& RenderSystem::Current() { return systems.Get(); }

void RenderSystem::AddCamera(Camera& camera) { AddOnce(cameras_, camera); }
void RenderSystem::RemoveCamera(Camera& camera) { RemoveFrom(cameras_, camera); }

std::vector<Ref<Camera>> RenderSystem::Cameras() {
  std::erase_if(cameras_, [](const Ref<Camera>& c) { return !c; });
  // Returned by value, so a caller's loop is not disturbed when cameras are enabled or disabled
  // during it.
  return cameras_;
}

void RenderSystem::AddParticles(ParticleSystem& particles) { AddOnce(particles_, particles); }
void RenderSystem::RemoveParticles(ParticleSystem& particles) { RemoveFrom(particles_, particles); }
void RenderSystem::AddTrail(TrailRenderer& trail) { AddOnce(trails_, trail); }
void RenderSystem::RemoveTrail(TrailRenderer& trail) { RemoveFrom(trails_, trail); }

void RenderSystem::StepParticles() {
  std::erase_if(particles_, [](const Ref<ParticleSystem>& p) { return !p; });
  // Simulate can end in a stop action that disables or destroys objects and so changes particles_;
  // the loop therefore walks a snapshot and checks each entry again on its turn.
  SnapshotBuffer<Ref<ParticleSystem>>::Lease snapshot(particleSnapshot_, particles_);
  for (const auto& ref : *snapshot) {
    ParticleSystem* p = ref.TryGet();
    // A finished or paused system's step does nothing: its own state says so before its object is read.
    if (p == nullptr || p->isStopped() || p->isPaused() || !p->isActiveAndEnabled()) continue;
    // The time source is chosen for each system on each frame, so changing useUnscaledTime takes
    // effect at the next step.
    const float dt = p->main().useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    Guard([&] { p->Simulate(dt); });
  }
}

void RenderSystem::StepTrails() {
  std::erase_if(trails_, [](const Ref<TrailRenderer>& t) { return !t; });
  // Iterates over a snapshot as StepParticles does, so trails_ may change while a trail is being
  // stepped.
  SnapshotBuffer<Ref<TrailRenderer>>::Lease snapshot(trailSnapshot_, trails_);
  for (const auto& ref : *snapshot) {
    TrailRenderer* t = ref.TryGet();
    // Being active and enabled is the only condition; unlike particle systems, trails are not
    // asked for a stopped or paused state.
    if (t == nullptr || !t->isActiveAndEnabled()) continue;
    Guard([&] { t->StepTrail(); });
  }
}

}  // namespace engine
