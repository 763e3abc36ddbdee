#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Routine.h"
#include "modes/RoomHandlerBase.h"
#include "modes/RoomPropertiesBase.h"
#include "services/realtime/Player.h"

// A two-team room: the master counts down, closes the room once enough players are in (at once when it is full),
// runs a short start phase, balances the teams and loads the map on every client. Every client turns the two
// published end times and the arrivals and departures into events for the matchmaking screens.
class TeamsRoomHandler : public RoomHandlerBase {
  ENGINE_TYPE(TeamsRoomHandler, "TeamsRoomHandler", RoomHandlerBase)

 public:
  static constexpr const char* matchTimeID = "MMT";
  static constexpr const char* matchBiggningTimeID = "MBT";
  static constexpr float kStartPhaseTime = 3.0f;
  static constexpr int kFullRoom = 8;

  TeamsRoomHandler() = default;
  TeamsRoomHandler(const TeamsRoomHandler&) = default;

  inline static engine::PerContext<engine::Event<float>> OnMatchingStart{
      engine::Event<float>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<float>> OnMatchBeggningStart{
      engine::Event<float>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<services::realtime::PlayerRef>> OnPlayerJoined{
      engine::Event<services::realtime::PlayerRef>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<services::realtime::PlayerRef>> OnPlayerLeftTheRoom{
      engine::Event<services::realtime::PlayerRef>(engine::startsWithEmptyHandler)};

  engine::NonSerialized<std::shared_ptr<RoomPropertiesBase>> matchingStartTime;
  engine::NonSerialized<std::shared_ptr<RoomPropertiesBase>> matchBiggningTIme;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void HandleOnRoomJoin() override;
  void HandlePlayerJoinTheRoom(const services::realtime::PlayerRef& player) override;
  void HandlePlayerLeftTheRoom(const services::realtime::PlayerRef& player) override;

  virtual float CountdownTotalTime() const { return 10.0f; }
  virtual void StartMatchOnFullRoom();
  virtual void OnResetMatchMakingTimer();
  virtual bool IsMatchMakingTimerValidToStart();
  virtual void HandlePlayerTeamInTheRoom();
  virtual void HandleOnMatchBeginning();

  void OnConnectedToMaster() override;
  void OnCreatedRoom() override;
  void OnMasterClientSwitched(const services::realtime::PlayerRef& newMaster) override;

  void HandleRoomProb(const services::realtime::Properties& changed);
  void HandlePhotonGetDisconnected();
  void LoadGameScene();
  void HandleOnRoomValueChange(const std::string& text);

  bool IsCountingDown() const { return *startMatchCoroutine != engine::RoutineHandle{}; }
  bool IsInStartPhase() const { return *matchBeggningTimeCoroutine != engine::RoutineHandle{}; }

 private:
  // The countdown and a new "MMT".
  void StartCountdown();
  void StopTimers();
  static bool InMainMenu();
  static float NetTime();
  engine::RoutineHandle RunTimer(float seconds, void (TeamsRoomHandler::*onEnd)());
  void CountdownEnded();
  void StartPhaseEnded();

  engine::NonSerialized<engine::RoutineHandle> startMatchCoroutine;
  engine::NonSerialized<engine::RoutineHandle> matchBeggningTimeCoroutine;
};
