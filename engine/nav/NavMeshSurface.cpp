/*
 * Ties the current navigation mesh to a scene object, keeping only a weak pointer to the mesh it
 * built, so that OnDestroy leaves alone a mesh that another build has since put in place.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

namespace engine {

bool NavMeshSurface::BuildNavMesh() {
  const bool ok = NavMesh::Build(settings);
  built_ = NavMesh::Current();
  return ok;
}

void NavMeshSurface::Awake() {
  SceneManager::sceneLoaded().Subscribe(LifeToken(), [this](Scene scene, LoadSceneMode) {
    if (scene == gameObject().scene()) BuildNavMesh();
  });
}

void NavMeshSurface::Start() {
  if (!built_->lock()) BuildNavMesh();
}

void NavMeshSurface::OnDestroy() {
  const std::shared_ptr<nav_detail::NavMeshData> mine = built_->lock();
  if (mine && mine == NavMesh::Current()) NavMesh::Clear();
}

}  // namespace engine
