/*
 * Turns the realtime client's room updates into rows on screen. OnRoomListUpdate matches each room
 * by name against the row map: a known room refreshes or removes its row, and a new one gets a
 * copy of the prototype. A row animates its own height through a routine, and its button press
 * goes back through the list view to the OnJoinARoom event. ResetList empties the map and marks
 * the next update as the first, which is shown without animation.
 */
#include "modes/RoomListViewBase.h"

#include <cmath>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/math/Color.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "services/realtime/RealtimeClient.h"

void RoomListCellBase::RefreshInfo(const services::realtime::RoomInfo& room) {
  info = room;
  if (RoomNameText) RoomNameText->text = room.Name;
  if (PlayerCountText) PlayerCountText->text = std::to_string(room.PlayerCount) + "/" + std::to_string(room.MaxPlayers);
  if (OpenText) {
    OpenText->text = room.IsOpen ? "Open" : "Closed";
    OpenText->color = room.IsOpen ? engine::Color::green() : engine::Color::red();
  }
  // A closed room's button turns invisible and also stops taking input; alpha alone would leave an
  // unseen button that can still be pressed.
  if (JoinButtonCanvasGroup) {
    JoinButtonCanvasGroup->alpha = room.IsOpen ? 1.0f : 0.0f;
    JoinButtonCanvasGroup->interactable = room.IsOpen;
    JoinButtonCanvasGroup->blocksRaycasts = room.IsOpen;
  }
}

void RoomListCellBase::OnJoinRoomButtonClick() {
  if (ListManager) ListManager->OnRoomCellJoinButtonClick(info->Name);
}

float RoomListCellBase::MinHeight() const { return LayoutElement ? LayoutElement->minHeight : 0.0f; }

void RoomListCellBase::SetMinHeight(float height) {
  if (LayoutElement) LayoutElement->minHeight = height;
}

void RoomListCellBase::AddToList(const services::realtime::RoomInfo& room, bool animate) {
  RefreshInfo(room);
  // Stops a running animation before the height is set, since two routines would pull the same
  // height towards different targets.
  if (*m_Animation) StopRoutine(*m_Animation);
  if (!animate) {
    SetMinHeight(kRowHeight);
    return;
  }
  // Starts collapsed, so the row grows from 0 to its full height.
  SetMinHeight(0.0f);
  m_Animation = StartRoutine(AnimateTo(kRowHeight, false));
}

void RoomListCellBase::RemoveFromList() {
  if (*m_Animation) StopRoutine(*m_Animation);
  // Shrinks from the current height, so a row removed halfway through its growth does not jump.
  // The routine destroys the object at the end.
  m_Animation = StartRoutine(AnimateTo(0.0f, true));
}

// One step per frame, at its end; the last step snaps.
engine::Routine RoomListCellBase::AnimateTo(float target, bool destroyAtEnd) {
  for (;;) {
    co_await engine::WaitForEndOfFrame();
    const float now = MinHeight();
    // Snapping within one step keeps the height from overshooting and swinging around the target.
    // From 0 to 30 in steps of 2, fourteen frames reach 28 and the fifteenth snaps to 30.
    if (std::fabs(target - now) <= kStep) {
      SetMinHeight(target);
      break;
    }
    SetMinHeight(now + (target > now ? kStep : -kStep));
  }
  if (destroyAtEnd) engine::Destroy(&gameObject());
}

void RoomListViewBase::OnEnable() {
  RealtimeCallbacksBehaviour::OnEnable();
  ResetList();
}

void RoomListViewBase::ResetList() {
  _firstUpdate = true;
  for (auto& [name, row] : *roomCellList) {
    if (row) engine::Destroy(&row->gameObject());
  }
  roomCellList->clear();
}

void RoomListViewBase::GetRoomList() {
  // Clears the old rows before asking, so the next update fills an empty list and counts as the
  // first.
  ResetList();
  services::realtime::RealtimeClient::GetCustomRoomList(
      services::realtime::TypedLobby("Lobby Name", services::realtime::LobbyType::SqlLobby), "SqlQuerry");
}

void RoomListViewBase::OnRoomListUpdate(const std::vector<services::realtime::RoomInfo>& rooms) {
  for (const services::realtime::RoomInfo& room : rooms) {
    auto it = roomCellList->find(room.Name);
    if (it != roomCellList->end()) {
      if (room.RemovedFromList) {
        if (it->second) it->second->RemoveFromList();
        // The name leaves the map at once while the row is still shrinking, so a room listed again
        // under that name gets a new row instead of the dying one.
        roomCellList->erase(it);
      } else if (it->second) {
        it->second->RefreshInfo(room);
      }
      continue;
    }
    // A removal for a room that never had a row is ignored.
    if (room.RemovedFromList || !CellPrototype) continue;
    engine::Ref<engine::GameObject> copy = engine::Instantiate(engine::Ref<engine::GameObject>(&CellPrototype->gameObject()), cellsRoot);
    copy->SetActive(true);
    engine::Ref<RoomListCellBase> row = copy->GetComponent<RoomListCellBase>();
    row->AddToList(room, !*_firstUpdate);
    row->ListManager = engine::Ref<RoomListViewBase>(this);
    (*roomCellList)[room.Name] = row;
  }
  // Any update ends the first-update state, even an empty one, so rooms that arrive later grow in.
  _firstUpdate = false;
}
