/*
 * Steps, publishes and follows the map choice of a room. An arrow click reaches the manager as a
 * static event; the bool overload of HandleMapSelectionButton moves the index and publishes it,
 * while the int overload applies an index heard from the room and publishes nothing. Both set
 * CurrentMap and raise OnMapDataControllerSelected, from which the controller fills the name and
 * picture. The manager's Update also tells the controller whether the arrows may be used.
 */
#include "menus/MapSelectionManager.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "modes/CurrentMap.h"
#include "modes/TeamsRoomHandler.h"
#include "services/realtime/RealtimeClient.h"

namespace {

// The index comes from the network and may be anything: the entry is its non-negative remainder.
int MapSlotOf(int index, int count) {
  // The C++ remainder takes the sign of the dividend: with 4 maps, -1 gives -1 and is lifted to 3,
  // while 9 gives 1. count must be above zero, which the callers ensure by returning early on an
  // empty list.
  const int r = index % count;
  return r < 0 ? r + count : r;
}

}  // namespace

void MapSelectionManager::OnEnable() {
  MapSelectionButton::OnMapSlelectionButtonClicked->Subscribe(this, &MapSelectionManager::HandleArrow);
  TeamsRoomHandler::OnPlayerJoined->Subscribe(this, &MapSelectionManager::handlePlayerjoindTheRoom);
}

void MapSelectionManager::OnDisable() {
  MapSelectionButton::OnMapSlelectionButtonClicked->Unsubscribe(this, &MapSelectionManager::HandleArrow);
  TeamsRoomHandler::OnPlayerJoined->Unsubscribe(this, &MapSelectionManager::handlePlayerjoindTheRoom);
}

void MapSelectionManager::Start() {
  mapChangingProp = RoomPropertiesBase::Create(kMapIndexProperty);
  const engine::Ref<MapSelectionManager> self(this);
  // The subscription is a lambda, so its token must be kept; OnDestroyed needs it to unsubscribe.
  propToken_ = (*mapChangingProp)->OnRoomPropertiesChange.Subscribe([self](const services::realtime::Properties& p) {
    if (MapSelectionManager* m = self.TryGet()) m->HandleRoomPropChanged(p);
  });
  // The literal 0 selects the int overload and applies the first map locally. Passing false
  // instead would step left and publish.
  HandleMapSelectionButton(0);
}

void MapSelectionManager::OnDestroyed() {
  // The property is empty if Start has not run, and then there is nothing to unsubscribe.
  if (*mapChangingProp) (*mapChangingProp)->OnRoomPropertiesChange.Unsubscribe(*propToken_);
}

void MapSelectionManager::HandleMapSelectionButton(bool obj) {
  // Without maps there is no valid slot, and the remainder would divide by zero.
  if (mapDataContainers.empty()) return;
  const int count = static_cast<int>(mapDataContainers.size());
  // Kept inside the list, so the published index never grows without bound.
  const int index = obj ? MapSlotOf(*mapSelectionIndex + 1, count) : MapSlotOf(*mapSelectionIndex - 1, count);
  mapSelectionIndex = index;
  // Published for the other clients; the lines below apply the choice here at once, without
  // waiting for the property to come back.
  if (*mapChangingProp) (*mapChangingProp)->SetRoomProp(services::realtime::Value(index));
  curruntMapDataContainer = mapDataContainers[static_cast<std::size_t>(index)];
  CurrentMap::Set(*curruntMapDataContainer);
  OnMapDataControllerSelected->Invoke(*curruntMapDataContainer, index);
}

void MapSelectionManager::HandleMapSelectionButton(int value) {
  if (mapDataContainers.empty()) return;
  // The index is kept as received and only the lookup is reduced: with 3 maps, 7 is stored and map
  // 1 chosen. A later step to the right takes 8 to slot 2, so the two stay in step.
  mapSelectionIndex = value;
  curruntMapDataContainer =
      mapDataContainers[static_cast<std::size_t>(MapSlotOf(value, static_cast<int>(mapDataContainers.size())))];
  CurrentMap::Set(*curruntMapDataContainer);
  // Passes on the unreduced index, so a subscriber that looks up a map by it must reduce it first.
  OnMapDataControllerSelected->Invoke(*curruntMapDataContainer, value);
}

void MapSelectionManager::HandleRoomPropChanged(const services::realtime::Properties& changed) {
  auto it = changed.find(kMapIndexProperty);
  if (it == changed.end()) return;
  // Goes to the overload that does not publish; otherwise each client would answer a change with
  // another change.
  HandleMapSelectionButton(it->second.ToInt());
}

void MapSelectionManager::handlePlayerjoindTheRoom(services::realtime::PlayerRef) {
  // Absent before the first change: the first map.
  const services::realtime::Value value =
      *mapChangingProp ? (*mapChangingProp)->GetRoomPropValue() : services::realtime::Value();
  // Runs for any player who joins, and just applies the room's current index again.
  HandleMapSelectionButton(value.ToInt());
}

void MapSelectionManager::Update() {
  // Tested before the connection, so the arrows are turned off offline too.
  if (noMapSelection) {
    OnCanChangeMapIndex->Invoke(false);
    return;
  }
  // No event is raised while disconnected, so the arrows stay as they were.
  if (!services::realtime::RealtimeClient::IsConnected()) return;
  // With fewer than two maps a step would lead back to the same one.
  OnCanChangeMapIndex->Invoke(services::realtime::RealtimeClient::IsMasterClient() && mapDataContainers.size() >= 2);
}

void MapSelectionController::OnEnable() {
  // Catches up with a choice made while this component was disabled, since its event went unheard.
  HandleMapSelected();
  MapSelectionManager::OnCanChangeMapIndex->Subscribe(this, &MapSelectionController::HandleCanChangeMap);
  // The cast picks one of the two HandleMapSelected overloads; OnDisable must name the same one to
  // remove it.
  MapSelectionManager::OnMapDataControllerSelected->Subscribe(
      this, static_cast<void (MapSelectionController::*)(engine::Ref<MapDataContainer>, int)>(
                &MapSelectionController::HandleMapSelected));
}

void MapSelectionController::OnDisable() {
  MapSelectionManager::OnCanChangeMapIndex->Unsubscribe(this, &MapSelectionController::HandleCanChangeMap);
  MapSelectionManager::OnMapDataControllerSelected->Unsubscribe(
      this, static_cast<void (MapSelectionController::*)(engine::Ref<MapDataContainer>, int)>(
                &MapSelectionController::HandleMapSelected));
}

void MapSelectionController::HandleMapSelected() {
  if (!MapSelectionManager::IsInitialized()) return;
  const engine::Ref<MapDataContainer> map = *MapSelectionManager::Instance()->curruntMapDataContainer;
  // Empty until the manager has applied its first index; the labels then wait for the event.
  if (map) HandleMapSelected(map, *MapSelectionManager::Instance()->mapSelectionIndex);
}

void MapSelectionController::HandleMapSelected(engine::Ref<MapDataContainer> map, int) {
  if (!map) return;
  if (text) text->text = map->mapName;
  // A map without a picture clears the sprite name, so the previous map's picture does not stay.
  if (mapImage) mapImage->sprite = map->mapImage ? map->mapImage->name() : std::string();
}

void MapSelectionController::HandleCanChangeMap(bool obj) {
  if (obj) {
    EnableButton();
  } else {
    DisableButton();
  }
}

void MapSelectionController::EnableButton() {
  if (rightButton) rightButton->SetActive(true);
  if (leftButton) leftButton->SetActive(true);
}

void MapSelectionController::DisableButton() {
  if (rightButton) rightButton->SetActive(false);
  if (leftButton) leftButton->SetActive(false);
}

void MapSelectionButton::Start() {
  m_button = GetComponent<engine::Button>();
  if (*m_button) (*m_button)->onClick.Subscribe(LifeToken(), [this] { HandlePlayerClickedButton(); });
}

// RightButton is all that tells the two arrows apart: true steps forward, false back.
void MapSelectionButton::HandlePlayerClickedButton() { OnMapSlelectionButtonClicked->Invoke(RightButton); }
