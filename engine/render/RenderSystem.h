#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SnapshotBuffer.h"

namespace engine {

class Camera;
class Context;
class ParticleSystem;
class TrailRenderer;

// The render data of one Context that the frame steps: enabled cameras (for the main-camera lookup), particle
// systems after Update, trails after the late tweens.
class RenderSystem {
 public:
  RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;
  ~RenderSystem();

  static RenderSystem& Current();

  void AddCamera(Camera& camera);
  void RemoveCamera(Camera& camera);
  std::vector<Ref<Camera>> Cameras();

  void AddParticles(ParticleSystem& particles);
  void RemoveParticles(ParticleSystem& particles);
  void AddTrail(TrailRenderer& trail);
  void RemoveTrail(TrailRenderer& trail);

 private:
  void StepParticles();
  void StepTrails();

  Context* context_;
  int particleHook_ = 0;
  int trailHook_ = 0;
  std::vector<Ref<Camera>> cameras_;
  std::vector<Ref<ParticleSystem>> particles_;
  std::vector<Ref<TrailRenderer>> trails_;
  SnapshotBuffer<Ref<ParticleSystem>> particleSnapshot_;
  SnapshotBuffer<Ref<TrailRenderer>> trailSnapshot_;
};

}  // namespace engine
