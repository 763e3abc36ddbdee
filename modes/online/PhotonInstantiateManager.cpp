/*
 * Turns spawn indices and team seats into poses and starts the spawning of an online match.
 * Initialize finds the points among the children and hands this manager to the current handler,
 * which then calls back for a path and a pose for each character. Pose requests run from seat and
 * team to an index and from there to a point wrapped into the list. While enabled, the manager
 * also makes newly loaded scenes the active one.
 */
#include "modes/online/PhotonInstantiateManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "modes/online/InstantiationHandlers.h"

namespace {

// The remainder takes the sign of the index in C++, hence the correction: Wrap(9, 8) is 1, and
// Wrap(-1, 8) goes from -1 to 7. The count must not be 0, which GetTransform rules out beforehand.
int Wrap(int index, int count) {
  const int r = index % count;
  return r < 0 ? r + count : r;
}

}  // namespace

engine::Ref<engine::Transform> PhotonInstantiatePoints::GetTransform(int index) const {
  if (InstantiatePoints.empty()) {
    engine::Log::Error("PhotonInstantiatePoints: no spawn points");
    return {};
  }
  engine::Ref<engine::Transform> point =
      InstantiatePoints[static_cast<std::size_t>(Wrap(index, static_cast<int>(InstantiatePoints.size())))];
  // The log shows the index as asked for, before wrapping.
  if (!point) engine::Log::Error("PhotonInstantiatePoints: spawn point {0} is gone", index);
  return point;
}

engine::Vector3 PhotonInstantiatePoints::GetPosition(int index) const {
  engine::Ref<engine::Transform> point = GetTransform(index);
  return point ? point->position() : engine::Vector3::zero();
}

engine::Quaternion PhotonInstantiatePoints::GetRotation(int index) const {
  engine::Ref<engine::Transform> point = GetTransform(index);
  return point ? point->rotation() : engine::Quaternion::identity();
}

void PhotonInstantiateManager::OnEnable() {
  m_SceneLoadedToken = engine::SceneManager::sceneLoaded().Subscribe(
      LifeToken(), [this](engine::Scene scene, engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
}

void PhotonInstantiateManager::OnDisable() {
  // A token of 0 stands for no subscription, so disabling twice unsubscribes once.
  if (*m_SceneLoadedToken != 0) engine::SceneManager::sceneLoaded().Unsubscribe(*m_SceneLoadedToken);
  m_SceneLoadedToken = 0;
}

void PhotonInstantiateManager::OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
  // Objects made from now on (the characters) belong to the map, not to the scene that was active.
  if (scene.buildIndex() > 0) engine::SceneManager::SetActiveScene(scene);
}

void PhotonInstantiateManager::Initialize() {
  // The points must be found before the handler runs, since the team handlers already ask for
  // poses in their Initialize; without points those poses would all be the origin.
  m_PhotonInstantiatePoints = GetComponentInChildren<PhotonInstantiatePoints>();
  if (!CurrentInstantiationHandler) {
    engine::Log::Error("PhotonInstantiateManager: no spawning strategy");
    return;
  }
  // Initialize gives the handler its manager, which HandleInstantiation then reads, so the two
  // calls cannot be swapped.
  CurrentInstantiationHandler->Initialize(engine::Ref<PhotonInstantiateManager>(this));
  CurrentInstantiationHandler->HandleInstantiation();
}

// An empty reference yields the bare folder path rather than an error.
std::string PhotonInstantiateManager::PathOf(const engine::Ref<engine::GameObject>& character) {
  return std::string(kTemplatePath) + (character ? character->name() : std::string());
}

engine::Vector3 PhotonInstantiateManager::GetPlayerPosition(int index) const {
  return *m_PhotonInstantiatePoints ? (*m_PhotonInstantiatePoints)->GetPosition(index) : engine::Vector3::zero();
}

engine::Quaternion PhotonInstantiateManager::GetPlayerRotation(int index) const {
  return *m_PhotonInstantiatePoints ? (*m_PhotonInstantiatePoints)->GetRotation(index) : engine::Quaternion::identity();
}

// Seat 1 of team 2 becomes index 1 + 4 = 5, while any team code other than 2 has offset 0.
engine::Vector3 PhotonInstantiateManager::GetPlayerPosition(int seat, std::uint8_t team) const {
  return GetPlayerPosition(seat + GetTeamIndexOffset(team));
}

engine::Quaternion PhotonInstantiateManager::GetPlayerRotation(int seat, std::uint8_t team) const {
  return GetPlayerRotation(seat + GetTeamIndexOffset(team));
}

// Has no fallback pose, unlike the position and rotation getters: the result can be empty and the
// caller has to test it.
engine::Ref<engine::Transform> PhotonInstantiateManager::GetPlayerTransform(int seat, std::uint8_t team) const {
  if (!*m_PhotonInstantiatePoints) return {};
  return (*m_PhotonInstantiatePoints)->GetTransform(seat + GetTeamIndexOffset(team));
}
