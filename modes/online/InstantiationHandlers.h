#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "toolkit/events/CachedAction.h"

class PhotonInstantiateManager;

// A map's way of spawning the characters of an online match.
class InstantiationHandlerBase : public engine::Behaviour {
  ENGINE_TYPE(InstantiationHandlerBase, "InstantiationHandlerBase", engine::Behaviour)

 public:
  InstantiationHandlerBase() = default;
  InstantiationHandlerBase(const InstantiationHandlerBase&) = default;

  virtual void Initialize(engine::Ref<PhotonInstantiateManager> manager);
  // Spawns the local character.
  virtual void HandleInstantiation();

 protected:
  // The local character, with the motor's interpolation off and the game's frame rate.
  engine::Ref<engine::GameObject> SpawnLocal(const std::string& path, int pointIndex);
  static void AfterLocalSpawn(const engine::Ref<engine::GameObject>& character);

  engine::NonSerialized<engine::Ref<PhotonInstantiateManager>> m_InstantiationManager;
};

// Every player at the point of its actor number.
class OpenRoomInstantiationHandler : public InstantiationHandlerBase {
  ENGINE_TYPE(OpenRoomInstantiationHandler, "OpenRoomInstantiationHandler", InstantiationHandlerBase)

 public:
  OpenRoomInstantiationHandler() = default;
  OpenRoomInstantiationHandler(const OpenRoomInstantiationHandler&) = default;

  void HandleInstantiation() override;
};

// Every player at its seat in its team: team 1 at points 0-3, team 2 at points 4-7.
class TeamRoomInstantiationHandler : public InstantiationHandlerBase {
  ENGINE_TYPE(TeamRoomInstantiationHandler, "TeamRoomInstantiationHandler", InstantiationHandlerBase)

 public:
  TeamRoomInstantiationHandler() = default;
  TeamRoomInstantiationHandler(const TeamRoomInstantiationHandler&) = default;

  void Initialize(engine::Ref<PhotonInstantiateManager> manager) override;
  void HandleInstantiation() override {}

 protected:
  void SpawnAtTeamSeat();
};

// Team seats, and the master fills each team's empty seats with the room's bots as room objects.
class TeamRoomWithAIInstantiationHandler : public TeamRoomInstantiationHandler {
  ENGINE_TYPE(TeamRoomWithAIInstantiationHandler, "TeamRoomWithAIInstantiationHandler", TeamRoomInstantiationHandler)

 public:
  static constexpr int kSeatsPerTeam = 4;

  TeamRoomWithAIInstantiationHandler() = default;
  TeamRoomWithAIInstantiationHandler(const TeamRoomWithAIInstantiationHandler&) = default;

  // Raised by the master once its bots exist; a late subscriber hears it at once.
  inline static engine::PerContext<Quorbit::Utilities::CachedActions::CachedAction<>> OnBotsSpawned;

  void Initialize(engine::Ref<PhotonInstantiateManager> manager) override;
  void OnDisable() override;

  void SetupBots();
  static std::string GetAINickname(int index, std::uint8_t team);
};
