#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "services/realtime/RealtimeCallbacks.h"
#include "services/realtime/RealtimeTypes.h"

namespace engine {
class CanvasGroup;
class LayoutElement;
class Text;
}  // namespace engine

class RoomListViewBase;

// One row of the room list: the room's name, seats and open state, and a join button.
class RoomListCellBase : public engine::Behaviour {
  ENGINE_TYPE(RoomListCellBase, "RoomListCellBase", engine::Behaviour)

 public:
  static constexpr float kRowHeight = 30.0f;
  static constexpr float kStep = 2.0f;

  RoomListCellBase() = default;
  RoomListCellBase(const RoomListCellBase&) = default;

  engine::Ref<RoomListViewBase> ListManager;
  engine::Ref<engine::Text> RoomNameText;
  engine::Ref<engine::Text> PlayerCountText;
  engine::Ref<engine::Text> OpenText;
  engine::Ref<engine::CanvasGroup> JoinButtonCanvasGroup;
  engine::Ref<engine::LayoutElement> LayoutElement;
  engine::NonSerialized<services::realtime::RoomInfo> info;

  void RefreshInfo(const services::realtime::RoomInfo& room);
  void OnJoinRoomButtonClick();
  void AddToList(const services::realtime::RoomInfo& room, bool animate);
  void RemoveFromList();

 private:
  float MinHeight() const;
  void SetMinHeight(float height);
  engine::Routine AnimateTo(float target, bool destroyAtEnd);

  engine::NonSerialized<engine::RoutineHandle> m_Animation;
};

// The lobby's room list: one row per room, each with a join button. No menu of the game opens it; a scene may.
class RoomListViewBase : public services::realtime::RealtimeCallbacksBehaviour {
  ENGINE_TYPE(RoomListViewBase, "RoomListViewBase", services::realtime::RealtimeCallbacksBehaviour)

 public:
  RoomListViewBase() = default;
  RoomListViewBase(const RoomListViewBase&) = default;

  // A row's join button was pressed, with the room's name.
  inline static engine::PerContext<engine::Event<std::string>> OnJoinARoom{
      engine::Event<std::string>(engine::startsWithEmptyHandler)};

  engine::Ref<RoomListCellBase> CellPrototype;
  engine::Ref<engine::Transform> cellsRoot;
  engine::NonSerialized<std::map<std::string, engine::Ref<RoomListCellBase>>> roomCellList;
  engine::NonSerialized<bool> _firstUpdate{true};

  void OnEnable() override;
  virtual void ResetList();
  void GetRoomList();
  void OnRoomListUpdate(const std::vector<services::realtime::RoomInfo>& rooms) override;
  void OnRoomCellJoinButtonClick(const std::string& roomName) { OnJoinARoom->Invoke(roomName); }
};
