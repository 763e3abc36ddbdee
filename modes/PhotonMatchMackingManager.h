#pragma once

#include <string>

#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "modes/PhotonConnectionManager.h"
#include "toolkit/singletons/MonoSingleton.h"

// Hears the menu's start-match and matchmaking-home buttons and drives the connection component on its object.
class PhotonMatchMackingManager : public MonoSingleton<PhotonMatchMackingManager> {
  ENGINE_TYPE(PhotonMatchMackingManager, "PhotonMatchMackingManager", MonoSingleton<PhotonMatchMackingManager>)

 public:
  PhotonMatchMackingManager() = default;
  PhotonMatchMackingManager(const PhotonMatchMackingManager&) = default;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void HandleStartMatch();
  void HandleReturnToMainMenu();
  // The name of the connection state, which the matchmaking screen shows.
  std::string GetPhotonConnectionState() const;

  engine::NonSerialized<engine::Ref<PhotonConnectionManager>> m_PhotonConnectionManager;
};
