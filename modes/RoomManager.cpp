/*
 * Chooses a handler for the joined room and forwards the room events to it. Start installs the
 * level loader, collects the handlers on this object and picks one by the scene's setting; the
 * room callbacks then go to that handler, or nowhere while none is chosen. Level loads asked of
 * the realtime client run through the installed function into the scene loader.
 */
#include "modes/RoomManager.h"

#include <memory>

#include "app/analytics/AnalyticsManager.h"
#include "app/scenes/ScenesLoaderManager.h"
#include "modes/TeamsRoomHandler.h"
#include "services/realtime/RealtimeClient.h"

using services::realtime::RealtimeClient;

void OpenRoomHendler::HandleOnRoomJoin() {
  // Installed before the load is requested, so this handler does not depend on RoomManager's Start
  // having run.
  RoomManager::InstallLevelLoader();
  RealtimeClient::LoadLevel(1);
}

void RoomManager::Start() { InitializeRoomManager(); }

void RoomManager::InitializeRoomManager() {
  InstallLevelLoader();
  // Must be filled before ChooseHandler, which searches only this list.
  AllRoomHandler = GetComponents<RoomHandlerBase>();
  ChooseHandler();
}

void RoomManager::ChooseHandler() {
  switch (currentRoomHandling) {
    case RoomsHandling::openRoom:
      SetRoomHandler(typeid(OpenRoomHendler));
      break;
    case RoomsHandling::TeamRoom:
      SetRoomHandler(typeid(TeamsRoomHandler));
      break;
    case RoomsHandling::TeamRoomAI:
      // The bot room's handler: a type of its own, never the plain team room.
      for (const engine::Ref<RoomHandlerBase>& handler : *AllRoomHandler) {
        if (handler && handler->TypeName() == "TeamsRoomWithAIHandler") {
          m_CurruntRoomHandler = handler;
        }
      }
      break;
    // These settings pick nothing and leave the current handler as it is.
    case RoomsHandling::RandomRoom:
    case RoomsHandling::PVP:
      break;
  }
}

void RoomManager::SetRoomHandler(const std::type_info& type) {
  for (const engine::Ref<RoomHandlerBase>& handler : *AllRoomHandler) {
    // Compares the object's dynamic type, so a class derived from the wanted one does not match.
    if (handler && typeid(*handler.TryGet()) == type) m_CurruntRoomHandler = handler;
  }
}

void RoomManager::OnJoinedRoom() {
  if (*m_CurruntRoomHandler) (*m_CurruntRoomHandler)->HandleOnRoomJoin();
  if (AnalyticsManager::IsInitialized()) AnalyticsManager::Instance()->JoinedRoom();
}

void RoomManager::OnPlayerEnteredRoom(const services::realtime::PlayerRef& player) {
  if (*m_CurruntRoomHandler) (*m_CurruntRoomHandler)->HandlePlayerJoinTheRoom(player);
}

void RoomManager::OnPlayerLeftRoom(const services::realtime::PlayerRef& player) {
  if (*m_CurruntRoomHandler) (*m_CurruntRoomHandler)->HandlePlayerLeftTheRoom(player);
}

void RoomManager::InstallLevelLoader() {
  // The function captures nothing, so it may outlive this object. It looks up the scene loader at
  // each call and returns null while that is not initialized.
  RealtimeClient::SetLevelLoader([](int level) -> std::shared_ptr<engine::AsyncOperation> {
    if (!ScenesLoaderManager::IsInitialized()) return nullptr;
    return ScenesLoaderManager::Instance()->LoadGamePlaySceneAsync(level);
  });
}
