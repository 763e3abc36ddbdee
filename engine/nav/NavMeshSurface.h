#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/nav/NavMesh.h"

namespace engine {

// A level's navigation mesh: built from the level's colliders when the surface's scene has loaded (all its
// objects are there then), else before the surface's first frame (a level assembled outside a scene load), or on
// BuildNavMesh. Destroying the surface drops the mesh it built.
class NavMeshSurface : public Behaviour {
  ENGINE_TYPE(NavMeshSurface, "Engine.NavMeshSurface", Behaviour)

 public:
  NavMeshSurface() = default;
  NavMeshSurface(const NavMeshSurface& other) : Behaviour(other), settings(other.settings) {}

  NavMeshBuildSettings settings;

  bool BuildNavMesh();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  NonSerialized<std::weak_ptr<nav_detail::NavMeshData>> built_;
};

}  // namespace engine
