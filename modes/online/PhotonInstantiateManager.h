#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class InstantiationHandlerBase;

// The map's spawn poses, taken by index modulo their number.
class PhotonInstantiatePoints : public engine::Behaviour {
  ENGINE_TYPE(PhotonInstantiatePoints, "PhotonInstantiatePoints", engine::Behaviour)

 public:
  PhotonInstantiatePoints() = default;
  PhotonInstantiatePoints(const PhotonInstantiatePoints&) = default;

  std::vector<engine::Ref<engine::Transform>> InstantiatePoints;

  // Without any point (or with a point gone) the origin and no rotation, with an error log.
  engine::Vector3 GetPosition(int index) const;
  engine::Quaternion GetRotation(int index) const;
  engine::Ref<engine::Transform> GetTransform(int index) const;
};

// Creates the characters of an online match when the match controller asks, through the scene's spawning strategy.
class PhotonInstantiateManager : public engine::Behaviour {
  ENGINE_TYPE(PhotonInstantiateManager, "PhotonInstantiateManager", engine::Behaviour)

 public:
  // Network templates live under this path, by the template's name.
  static constexpr const char* kTemplatePath = "Characters/PhotonPlayer/";

  PhotonInstantiateManager() = default;
  PhotonInstantiateManager(const PhotonInstantiateManager&) = default;

  engine::Ref<engine::GameObject> OriginalCharacter;
  engine::Ref<engine::GameObject> AICharacter;
  engine::Ref<InstantiationHandlerBase> CurrentInstantiationHandler;

  void OnEnable() override;
  void OnDisable() override;

  // Finds the points among the children, then lets the strategy spawn.
  void Initialize();

  static int GetTeamIndexOffset(std::uint8_t team) { return team == 2 ? 4 : 0; }
  static std::string PathOf(const engine::Ref<engine::GameObject>& character);

  engine::Vector3 GetPlayerPosition() const { return engine::Vector3::zero(); }
  engine::Quaternion GetPlayerRotation() const { return engine::Quaternion::identity(); }
  engine::Vector3 GetPlayerPosition(int index) const;
  engine::Quaternion GetPlayerRotation(int index) const;
  engine::Vector3 GetPlayerPosition(int seat, std::uint8_t team) const;
  engine::Quaternion GetPlayerRotation(int seat, std::uint8_t team) const;
  engine::Ref<engine::Transform> GetPlayerTransform(int seat, std::uint8_t team) const;

  engine::Ref<PhotonInstantiatePoints> InstantiatePoints() const { return *m_PhotonInstantiatePoints; }

 private:
  void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);

  engine::NonSerialized<engine::Ref<PhotonInstantiatePoints>> m_PhotonInstantiatePoints;
  engine::NonSerialized<int> m_SceneLoadedToken{0};
};
